#pragma once

#include <QIcon>
#include <QList>
#include <QSize>

#include <functional>

class QPainter;

// An icon drawn by a function at whatever size is asked for, so it stays
// sharp in trays, buttons and window decorations alike.
using IconPainter = std::function<void(QPainter&, const QRect&, QIcon::Mode)>;

// `sizes` are the sizes reported to consumers that want a list of pixmaps.
QIcon paintedIcon(IconPainter paint, QList<QSize> sizes = {{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}});
