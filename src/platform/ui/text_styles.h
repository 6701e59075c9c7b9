#pragma once

#include <QFont>

// The text sizes the views are laid out for, in pixels, so layouts keep
// their proportions whatever the desktop's font size.
enum class TextStyle { largeTitle, title, title2, title3, headline, body, callout, subheadline, footnote, caption, caption2 };

QFont textStyleFont(TextStyle style, QFont::Weight weight = QFont::Normal);
