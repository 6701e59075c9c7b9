#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// The one routine through which every cockpit component paints its texts,
// with the shrink-then-elide rule of the cards.

struct TextLayout {
    int maxLines = 1;
    // The text scales down to this share of its size before it is elided.
    double minimumScale = 1.0;
    Qt::TextElideMode elide = Qt::ElideRight;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
};

// Height of `lines` lines of `font`.
double textLineHeight(const QFont& font, int lines = 1);
// Natural width of `text` on one line.
double textWidth(const QFont& font, const QString& text);

// Paints `text` inside `rect`, wrapping into at most `layout.maxLines` lines,
// shrinking and then eliding as `layout` says.
void drawCockpitText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                     const QColor& color, const TextLayout& layout = {});

// Test hook: while one exists, every text painted through drawCockpitText is
// listed, in painting order. Main thread only.
class PaintedTextLog {
public:
    PaintedTextLog();
    ~PaintedTextLog();
    PaintedTextLog(const PaintedTextLog&) = delete;
    PaintedTextLog& operator=(const PaintedTextLog&) = delete;

    const QStringList& texts() const { return m_texts; }
    bool contains(const QString& text) const { return m_texts.contains(text); }
    void clear() { m_texts.clear(); }

    static void record(const QString& text);

private:
    QStringList m_texts;
    PaintedTextLog* m_outer = nullptr;
};
