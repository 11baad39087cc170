#pragma once
// The radio buttons of the size and depth choices of the dialogs that convert
// pictures to icon pages.
#include "editor/ConvertFormat.h"

#include <QString>

#include <span>

class QButtonGroup;
class QGroupBox;
class QWidget;

// A titled group with one radio button per item, its id the item's index, filled
// top to bottom in the given number of columns; buttons receives them.
QGroupBox* MakeConvertItemGroup(const QString& title, std::span<const TConvertItem> items, int columns,
                                QButtonGroup*& buttons, QWidget* parent);
