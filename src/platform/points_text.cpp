#include "platform/points_text.h"

#include <QLocale>

QString formattedPoints(qint64 amount) {
    // A default-built QLocale follows QLocale::setDefault, so a change of the
    // locale reaches the next text.
    return QLocale().toString(amount);
}
