/*
 * Builds a one-setting options dialog for the JPEG, PNM or TIF exporter, chosen by kind and
 * clamped to 0..2. All three tabs are built, but only the chosen one is visible. On the JPEG tab,
 * SetQuality keeps a slider, a spin box and a level combo in step, guarded against the
 * valueChanged feedback it causes. SetValue and Value turn a single int into the active tab's
 * controls and back. ExecuteGraphicsOptions wraps the dialog as a modal edit of the caller's int.
 */
#include "tools/ui/frmPlugInOpt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The quality each level sets, which is also the highest quality it names.
constexpr int kLevelQuality[] = {30, 50, 80, 100};

// A tab of one group with two choices.
void TwoChoices(QWidget* tab, const char* caption, const char* first, const char* second, QRadioButton*& firstButton,
                QRadioButton*& secondButton)
{
    // The two radio buttons share the group box as parent, so Qt's auto-exclusivity lets only one
    // be checked. Neither is checked until SetValue runs.
    auto* group = new QGroupBox(caption, tab);
    firstButton = new QRadioButton(first, group);
    secondButton = new QRadioButton(second, group);
    auto* choices = new QVBoxLayout(group);
    choices->addWidget(firstButton);
    choices->addWidget(secondButton);
    choices->addStretch();
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(group);
}
}

// Clamping makes captions[kind_] and the tab index valid: a kind of -1 becomes JPEG and 5 becomes
// TIF.
TfrmPlugInOpt::TfrmPlugInOpt(int kind, QWidget* parent) : QDialog(parent), kind_(std::clamp(kind, 0, 2))
{
    const char* captions[] = {"JPEG Export Options", "PBM/PGM/PPM Export Options", "TIF Export Options"};
    setWindowTitle(captions[kind_]);
    Tabs = new QTabWidget(this);

    auto* jpegTab = new QWidget;
    auto* quality = new QGroupBox("Image quality ", jpegTab);
    QualitySlider = new QSlider(Qt::Horizontal, quality);
    QualitySlider->setRange(0, 100);
    QualitySlider->setSingleStep(1);
    QualitySlider->setPageStep(10);
    QualitySlider->setTickPosition(QSlider::TicksBelow);
    QualitySlider->setTickInterval(10);
    QualitySpin = new QSpinBox(quality);
    QualitySpin->setRange(0, 100);
    QualityLevel = new QComboBox(quality);
    // The item order matches kLevelQuality, so a combo index is also an index into that table.
    QualityLevel->addItems({"Low", "Medium", "High", "Maximum"});
    auto* qualityLayout = new QGridLayout(quality);
    qualityLayout->addWidget(QualitySlider, 0, 0, 1, 2);
    qualityLayout->addWidget(QualitySpin, 0, 2);
    qualityLayout->addWidget(new QLabel("small file ", quality), 1, 0, Qt::AlignLeft);
    qualityLayout->addWidget(new QLabel("large file", quality), 1, 1, Qt::AlignRight);
    qualityLayout->addWidget(QualityLevel, 1, 2);
    // The labels stand under the ends of the slider.
    qualityLayout->setColumnStretch(0, 1);
    qualityLayout->setColumnStretch(1, 1);
    QualitySlider->setMinimumWidth(240);
    (new QVBoxLayout(jpegTab))->addWidget(quality);

    auto* pnmTab = new QWidget;
    TwoChoices(pnmTab, "Store Type ", "Text", "Binary", PnmText, PnmBinary);
    auto* tiffTab = new QWidget;
    TwoChoices(tiffTab, "Tif Compression", "NONE", "JPEG", TiffNone, TiffJpeg);
    Tabs->addTab(jpegTab, "JPEG");
    Tabs->addTab(pnmTab, "PBM/PGM/PPM");
    Tabs->addTab(tiffTab, "TIF");
    // Building every tab sets every member pointer, whatever the kind, and Value and SetValue then
    // touch only the active tab's widgets.
    for (int tab = 0; tab < 3; ++tab)
        Tabs->setTabVisible(tab, tab == kind_);
    Tabs->setCurrentIndex(kind_);

    ResetButton = new QPushButton("&Reset", this);
    // Without auto-default on Reset and Cancel, Return in the dialog reaches the default OK
    // button.
    ResetButton->setAutoDefault(false);
    OkButton = new QPushButton("&OK", this);
    OkButton->setDefault(true);
    CancelButton = new QPushButton("&Cancel", this);
    CancelButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ResetButton);
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Tabs);
    layout->addLayout(buttons);

    connect(QualitySlider, &QSlider::valueChanged, this, &TfrmPlugInOpt::SetQuality);
    connect(QualitySpin, &QSpinBox::valueChanged, this, &TfrmPlugInOpt::SetQuality);
    // activated fires only on a user choice. Picking "High" (index 2) sets quality 80, and an
    // index outside 0..3 is ignored.
    connect(QualityLevel, &QComboBox::activated, this, [this](int level) {
        if (level >= 0 && level < 4)
            SetQuality(kLevelQuality[level]);
    });
    connect(ResetButton, &QPushButton::clicked, this, &TfrmPlugInOpt::Reset);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Reset runs after the connections so that its quality setting reaches all three JPEG widgets.
    Reset();
}

// Out-of-range input is clamped. The level becomes the first entry whose highest quality is at
// least the value: 75 gives High (80), 30 gives Low, 31 gives Medium. After clamping to 100, a
// match always exists.
void TfrmPlugInOpt::SetQuality(int quality)
{
    if (settingQuality_)
        return;
    // Setting the slider and spin box emits their valueChanged signals, which call back here; the
    // flag makes those calls return at once.
    settingQuality_ = true;
    quality = std::clamp(quality, 0, 100);
    QualitySlider->setValue(quality);
    QualitySpin->setValue(quality);
    QualityLevel->setCurrentIndex(int(std::find_if(std::begin(kLevelQuality), std::end(kLevelQuality),
                                                   [quality](int highest) { return quality <= highest; }) -
                                      std::begin(kLevelQuality)));
    settingQuality_ = false;
}

void TfrmPlugInOpt::SetValue(int value)
{
    switch (kind_) {
    case kJpeg: SetQuality(value); break;
    // Only 1 selects the second choice. Any other value, 2 for example, selects Text.
    case kPnm: (value == 1 ? PnmBinary : PnmText)->setChecked(true); break;
    default: (value == 1 ? TiffJpeg : TiffNone)->setChecked(true); break;
    }
}

int TfrmPlugInOpt::Value() const
{
    switch (kind_) {
    // All three quality widgets hold the same value after SetQuality, so reading the slider is
    // enough.
    case kJpeg: return QualitySlider->value();
    case kPnm: return PnmBinary->isChecked() ? 1 : 0;
    default: return TiffJpeg->isChecked() ? 1 : 0;
    }
}

void TfrmPlugInOpt::Reset()
{
    // The JPEG default of 75 shows as "High". The other kinds reset to their first choice.
    SetValue(kind_ == kJpeg ? 75 : 0);
}

// The dialog lives on the stack and is destroyed on return. On Cancel, value is left as it was.
bool ExecuteGraphicsOptions(QWidget* parent, int kind, int& value)
{
    TfrmPlugInOpt dialog(kind, parent);
    dialog.SetValue(value);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.Value();
    return true;
}
