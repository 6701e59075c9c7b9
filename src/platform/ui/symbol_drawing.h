#pragma once

#include <QColor>
#include <QPen>
#include <QString>

#include <functional>
#include <map>

class QPainter;

// A symbol's drawing in a 16 x 16 box; the painter is scaled to the target.
using SymbolDrawing = std::function<void(QPainter&, const QColor&)>;

// The round-capped stroke the outline symbols share.
QPen symbolStrokePen(const QColor& color, double width = 1.5);

// Arrows, marks, badges, speakers and the other control pictograms of the
// game pages; paintSymbol looks here after its own table.
const std::map<QString, SymbolDrawing>& controlSymbolDrawings();

// Folders, the Trash, the link, the cleanup categories and the check marks
// of the cleanup page; paintSymbol looks here too.
const std::map<QString, SymbolDrawing>& fileSymbolDrawings();
