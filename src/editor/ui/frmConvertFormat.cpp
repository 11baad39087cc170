/*
 * Runs the Convert Icon Format dialog: depth choices in one column, size choices in two, and a
 * custom width and height that are enabled only while the custom size item is checked. The
 * constructor checks the starting choice worked out from the current page's format. UpdateControls
 * keeps the custom box and OK in step with the checked ids, and accept keeps the dialog open when
 * the icon already has the chosen format. ExecuteConvertFormat turns the final choice into width,
 * height and depth.
 */
#include "editor/ui/frmConvertFormat.h"

#include "editor/PageList.h"
#include "editor/ui/ConvertItemGroup.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfrmConvertFormat::TfrmConvertFormat(const TQVIcon& icon, int width, int height, int bitCount, QWidget* parent)
    : QDialog(parent), icon_(icon)
{
    setWindowTitle("Convert Icon Format");
    // Button ids are indices into kDepthItems and kSizeItems, and Choice returns them as they are.
    QGroupBox* formatGroup = MakeConvertItemGroup("Target Pixel Format", kDepthItems, 1, PixelFormats, this);
    QGroupBox* sizeGroup = MakeConvertItemGroup("Target Icon Size", kSizeItems, 2, Sizes, this);

    CustomGroup = new QGroupBox("Custom Size ", this);
    auto* customLayout = new QHBoxLayout(CustomGroup);
    WidthBox = new QSpinBox(CustomGroup);
    HeightBox = new QSpinBox(CustomGroup);
    for (QSpinBox* box : {WidthBox, HeightBox}) {
        box->setRange(kMinCustomSide, kMaxCustomSide);
        // 32 is shown until a custom starting choice replaces it below.
        box->setValue(32);
    }
    XLabel = new QLabel("X", CustomGroup);
    customLayout->addWidget(WidthBox);
    customLayout->addWidget(XLabel);
    customLayout->addWidget(HeightBox);

    auto* buttons = new QDialogButtonBox(this);
    OkButton = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    OkButton->setDefault(true);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmConvertFormat::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* right = new QVBoxLayout;
    right->addWidget(sizeGroup);
    right->addWidget(CustomGroup);
    auto* columns = new QHBoxLayout;
    columns->addWidget(formatGroup);
    columns->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);

    TConvertChoice start = StartingChoice(width, height, bitCount);
    // The starting items must be ids of existing buttons, since QButtonGroup::button gives null
    // for an unknown id.
    PixelFormats->button(start.DepthItem)->setChecked(true);
    Sizes->button(start.SizeItem)->setChecked(true);
    if (start.SizeItem == kCustomSizeItem) {
        WidthBox->setValue(start.CustomWidth);
        HeightBox->setValue(start.CustomHeight);
    }
    // Connected only after the starting buttons are checked, so UpdateControls is called once by
    // hand below to set the first state.
    connect(Sizes, &QButtonGroup::idToggled, this, &TfrmConvertFormat::UpdateControls);
    connect(PixelFormats, &QButtonGroup::idToggled, this, &TfrmConvertFormat::UpdateControls);
    UpdateControls();
}

TConvertChoice TfrmConvertFormat::Choice() const
{
    return {Sizes->checkedId(), PixelFormats->checkedId(), WidthBox->value(), HeightBox->value()};
}

void TfrmConvertFormat::UpdateControls()
{
    bool custom = Sizes->checkedId() == kCustomSizeItem;
    for (QWidget* control : {static_cast<QWidget*>(CustomGroup), static_cast<QWidget*>(WidthBox),
                             static_cast<QWidget*>(HeightBox), static_cast<QWidget*>(XLabel)})
        control->setEnabled(custom);
    // checkedId is -1 while no button of a group is checked, so OK stays off until both a size and
    // a depth are chosen.
    OkButton->setEnabled(Sizes->checkedId() >= 0 && PixelFormats->checkedId() >= 0);
}

void TfrmConvertFormat::accept()
{
    TConvertChoice choice = Choice();
    // accept is a public slot, so it repeats the check that OK's enabled state makes.
    if (choice.SizeItem < 0 || choice.DepthItem < 0)
        return;
    TTargetFormat format = ChosenFormat(choice);
    // On a duplicate the warning is shown and the dialog stays open for another choice.
    if (HasFormat(icon_, format.Width, format.Height, format.BitCount)) {
        QMessageBox::warning(this, windowTitle(), "This icon format has already exists");
        return;
    }
    QDialog::accept();
}

bool ExecuteConvertFormat(QWidget* parent, const TQVIcon& icon, int& width, int& height, int& bitCount)
{
    TfrmConvertFormat dialog(icon, width, height, bitCount, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog object still lives after exec, so its final choice can be read here; Cancel
    // returns above and leaves the values untouched.
    TTargetFormat format = ChosenFormat(dialog.Choice());
    width = format.Width;
    height = format.Height;
    bitCount = format.BitCount;
    return true;
}
