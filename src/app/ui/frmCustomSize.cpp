/*
 * Asks for an icon's width and height in a fixed-size dialog with two spin boxes.
 * ExecuteCustomSize loads the caller's values into the boxes and runs the dialog. The overridden
 * accept lets OK through only when IsValidSize passes, and only then are the boxes copied back to
 * the caller.
 */
#include "app/ui/frmCustomSize.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

TfrmCustomSize::TfrmCustomSize(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Custom size");
    // The boxes take any number so that a wrong one can be told apart on OK.
    WidthBox = new QSpinBox(this);
    HeightBox = new QSpinBox(this);
    // Both boxes start at 32 by 32, which already passes IsValidSize.
    for (QSpinBox* box : {WidthBox, HeightBox}) {
        box->setRange(1, 1024);
        box->setValue(32);
    }
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("&OK", QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmCustomSize::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Custom icon size:", this), 0, 0, 1, 3);
    layout->addWidget(WidthBox, 1, 0);
    layout->addWidget(new QLabel("X", this), 1, 1, Qt::AlignCenter);
    layout->addWidget(HeightBox, 1, 2);
    layout->addWidget(buttons, 2, 0, 1, 3);
    // The dialog never gets smaller than 178 by 97, even when the layout's hint is smaller.
    setFixedSize(sizeHint().expandedTo(QSize(178, 97)));
}

bool TfrmCustomSize::IsValidSize(int width, int height)
{
    // Both sides must lie in 16..128 inclusive, so 16 by 128 passes and 15 by 32 fails.
    return width >= 16 && width <= 128 && height >= 16 && height <= 128;
}

void TfrmCustomSize::accept()
{
    if (!IsValidSize(WidthBox->value(), HeightBox->value())) {
        QMessageBox::warning(this, windowTitle(), "Incorrect icon size");
        return;
    }
    QDialog::accept();
}

bool ExecuteCustomSize(QWidget* parent, int& width, int& height)
{
    TfrmCustomSize dialog(parent);
    // A value outside 1..1024 is clamped by the spin box, so 2000 shows as 1024 and then fails the
    // check on OK.
    dialog.WidthBox->setValue(width);
    dialog.HeightBox->setValue(height);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    width = dialog.WidthBox->value();
    height = dialog.HeightBox->value();
    return true;
}
