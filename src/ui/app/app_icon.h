#pragma once
#include <QIcon>

// The application icon, drawn from the same SVG the desktop menu uses.
QIcon appIcon();
