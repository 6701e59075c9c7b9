#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;

// The one routine through which every cockpit component paints its texts,
// with the shrink-then-elide rule of the cards.

struct TextLayout {
    int maxLines = 1;
    // The text scales down to this share of its size before it is elided.
    double minimumScale = 1.0;
    Qt::TextElideMode elide = Qt::ElideRight;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    // A text made of parts joined by this separator ("5h 63% · 1w 80%")
    // that needs more than one line starts each part on a line of its own,
    // the separator dropped, rather than breaking inside a part; a part too
    // wide for its line even at the minimum scale shrinks a little further
    // rather than being cut.
    QString partSeparator{};
};

// Height of `lines` lines of `font`. Measurements are kept by font and text;
// main thread only.
double textLineHeight(const QFont& font, int lines = 1);
// Natural width of `text` on one line; kept as above.
double textWidth(const QFont& font, const QString& text);

// How a title and a value share one row of `width` with `gap` between
// them, each allowed to shrink to its minimum scale: the widths they get,
// the title's natural width first. None when they do not fit side by side
// even shrunk; the caller then stacks them.
struct RowShare {
    double title = 0;
    double value = 0;
};
std::optional<RowShare> shareRow(const QString& title, const QFont& titleFont, double titleMinimumScale,
                                 const QString& value, const QFont& valueFont, double valueMinimumScale, double gap,
                                 double width);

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
