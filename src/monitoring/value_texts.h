#pragma once

#include <QString>

#include <optional>

// Texts with which every surface shows byte counts and percentages. Pure and
// callable from any thread; the decimal separator is always ".", whatever the
// user's locale.

// Binary units (1024) from B to TB, one decimal unless the value is whole:
// "0 B", "1.5 KB", "953.7 MB", "2048 TB".
QString formatBytes(quint64 bytes);

// `formatBytes` of the magnitude with "+" or "-" before it; nothing for 0.
QString formatSignedBytes(qint64 delta);

// A rounded whole percent ("12%"), or "Not reported" when the value is absent
// or not a finite number.
QString percentText(std::optional<double> value);

inline constexpr char kNotReportedText[] = "Not reported";
