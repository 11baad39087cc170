/*
 * Builds a titled box of radio buttons from a span of items, filled column by column, with a
 * button group whose ids are the item indices.
 */
#include "editor/ui/ConvertItemGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>

QGroupBox* MakeConvertItemGroup(const QString& title, std::span<const TConvertItem> items, int columns,
                                QButtonGroup*& buttons, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QGridLayout(group);
    buttons = new QButtonGroup(parent);
    // With 7 items in 2 columns, rows is 4: items 0 to 3 fill column 0 and items 4 to 6 fill
    // column 1.
    const int rows = (int(items.size()) + columns - 1) / columns;
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i].Text, group);
        buttons->addButton(button, int(i));
        layout->addWidget(button, int(i) % rows, int(i) / rows);
    }
    // The stretch row below the last button keeps the buttons packed at the top.
    layout->setRowStretch(rows, 1);
    return group;
}
