#pragma once

#include <QString>

// Text lengths as a reader counts them: a letter with its combining marks,
// or an emoji sequence, is one character and is never split.

qsizetype graphemeCount(const QString& text);

// The first `count` characters of `text` (all of it when it is shorter).
QString leadingGraphemes(const QString& text, qsizetype count);
