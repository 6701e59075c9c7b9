#pragma once

#include <QIcon>

// The application's own icon: a dial on a dark red tile, drawn in code.
QIcon applicationIcon();
