#pragma once

#include <QColor>
#include <QPen>
#include <QString>

#include <functional>
#include <map>

class QPainter;
class QPainterPath;
class QPointF;

// A symbol's drawing in a 16 x 16 box; the painter is scaled to the target.
using SymbolDrawing = std::function<void(QPainter&, const QColor&)>;

// The round-capped stroke the outline symbols share.
QPen symbolStrokePen(const QColor& color, double width = 1.5);
// Fills `path` in `color` without an edge.
void fillSymbolPath(QPainter& painter, const QColor& color, const QPainterPath& path);
// Sets the shared stroke and no fill for the outlines that follow.
void strokeSymbol(QPainter& painter, const QColor& color, double width = 1.5);
// A circle as a path, to unite with or cut out of other shapes.
QPainterPath symbolCircle(QPointF centre, double radius);

// Arrows, marks, badges, speakers and the other control pictograms of the
// game pages; paintSymbol looks here after its own table.
const std::map<QString, SymbolDrawing>& controlSymbolDrawings();

// Folders, the Trash, the link, the cleanup categories and the check marks
// of the cleanup page; paintSymbol looks here too.
const std::map<QString, SymbolDrawing>& fileSymbolDrawings();

// Gifts, speech bubbles, the paper plane, clocks and the other pictograms
// of the community page; paintSymbol looks here too.
const std::map<QString, SymbolDrawing>& socialSymbolDrawings();

// The weapons, headgear and group marks of the hero cards and the metrics
// of their page; paintSymbol looks here too.
const std::map<QString, SymbolDrawing>& heroCardSymbolDrawings();

// Drives, the heartbeat wave and the outlined shield of the cockpit's disk
// health panel; paintSymbol looks here too.
const std::map<QString, SymbolDrawing>& diskSymbolDrawings();
