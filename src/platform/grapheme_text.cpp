/*
 * Both functions step through grapheme boundaries with QTextBoundaryFinder. graphemeCount counts
 * the boundaries after the start, and leadingGraphemes cuts at the position reached after `count`
 * steps.
 */
#include "platform/grapheme_text.h"

#include <QTextBoundaryFinder>

qsizetype graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0) ++count;
    return count;
}

QString leadingGraphemes(const QString& text, qsizetype count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype taken = 0; taken < count; ++taken)
        if (finder.toNextBoundary() < 0) return text;
    return text.left(finder.position());
}
