#include "monitoring/value_texts.h"

#include <cmath>
#include <limits>

QString formatBytes(quint64 bytes) {
    if (bytes == 0)
        return QStringLiteral("0 B");
    static const char* const units[] = {"B", "KB", "MB", "GB", "TB"};
    constexpr int lastUnit = 4;
    int unit = 0;
    double value = double(bytes);
    // The unit is chosen before rounding, so 1048575 stays "1024 KB".
    while (value >= 1024.0 && unit < lastUnit) {
        value /= 1024.0;
        ++unit;
    }
    const double rounded = std::round(value * 10.0) / 10.0; // halves away from zero
    // QString::number ignores the locale, so the separator is always ".".
    const QString number = rounded == std::floor(rounded) ? QString::number(rounded, 'f', 0)
                                                          : QString::number(rounded, 'f', 1);
    return number + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString formatSignedBytes(qint64 delta) {
    if (delta == 0)
        return formatBytes(0);
    // Negating in unsigned arithmetic gives 2^63 for the most negative value.
    const quint64 magnitude = delta > 0 ? quint64(delta) : quint64(0) - quint64(delta);
    return (delta > 0 ? QStringLiteral("+") : QStringLiteral("-")) + formatBytes(magnitude);
}

QString percentText(std::optional<double> value) {
    // Quota percentages come from logs and may be anything, NaN included.
    if (!value || !std::isfinite(*value))
        return QString::fromLatin1(kNotReportedText);
    // Adding 0.0 turns a rounded -0 into 0, so -0.4 reads "0%".
    const double rounded = std::round(*value) + 0.0;
    return QString::number(rounded, 'f', 0) + QLatin1Char('%');
}
