#pragma once
// The capture windows' cursors, drawn here: a cross for the area, a target over a
// small window for windows and controls ("CURSOR_1"), a pointing hand for the icon
// square. Each is a picture with its hot spot, so a screenshot can show it too.
#include <QCursor>

QCursor AreaCursor();
QCursor WindowCursor();
QCursor IconSquareCursor();
