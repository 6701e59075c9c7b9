#pragma once

// Whether the desktop shows tray icons. Without a tray the application has no
// status item, so nothing but its dashboard window can reach it.
bool systemTrayAvailable();
