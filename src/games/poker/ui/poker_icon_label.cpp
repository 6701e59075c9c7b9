/*
 * Builds a TextBlock showing `text` in `font` and `color`, with `symbol` set before it in the same
 * color, under `parent`.
 */
#include "games/poker/ui/poker_icon_label.h"

#include "platform/ui/text_block.h"

TextBlock* pokerIconLabel(const QString& symbol, const QString& text, const QFont& font, const QColor& color,
                          int maxLines, QWidget* parent) {
    auto* label = new TextBlock(text, font, color, maxLines, parent);
    label->setSymbol(symbol, color, 5);
    return label;
}
