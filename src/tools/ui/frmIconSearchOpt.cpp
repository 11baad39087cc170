/*
 * Builds the Icon Search pane: a keyword field with a default Search button, plus two check-box
 * groups for colours and sizes, each headed by an "All" box. Every toggle goes through
 * GroupToggled, which keeps a group's "All" box and its other boxes consistent, and a guard flag
 * stops that method from reacting to the changes it makes itself. Search packs the boxes into a
 * request through CurrentRequest and checks it with SearchRequestError. A refused request gets a
 * warning. An accepted one is stored, and RunIconSearch is emitted so the listener can fetch it
 * through Request().
 */
#include "tools/ui/frmIconSearchOpt.h"

#include "common/Text.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char* const kColorCaptions[8] = {"All Colors",   "Mono",         "16 Colors",  "256 Colors",
                                       "15Bit Colors", "16Bit Colors", "True Color", "Windows XP"};
const char* const kSizeCaptions[10] = {"All Sizes", "16 X 16", "24 X 24",   "32 X 32",    "48 X 48",
                                       "64 X 64",   "80 X 80", "96 X 96",   "128 X 128",  "Other sizes"};

// The boxes of a group in two columns, all checked.
QGroupBox* BoxGroup(const char* title, const char* const* captions, QCheckBox** boxes, int count, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(group);
    for (int i = 0; i < count; ++i) {
        boxes[i] = new QCheckBox(captions[i], group);
        boxes[i]->setChecked(true);
        // Box i goes to row i / 2 and column i % 2, so colour box 5 ("16Bit Colors") lands in row
        // 2, column 1.
        grid->addWidget(boxes[i], i / 2, i % 2);
    }
    return group;
}
}

TfrmIconSearchOpt::TfrmIconSearchOpt(QWidget* parent) : QWidget(parent)
{
    setWindowTitle("Icon Search");
    edtKeyword = new QLineEdit(this);
    btnSearch = new QPushButton("&Search", this);
    btnSearch->setDefault(true);
    auto* keywordRow = new QHBoxLayout;
    keywordRow->addWidget(edtKeyword, 1);
    keywordRow->addWidget(btnSearch);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(new QLabel("Keyword:", this));
    layout->addLayout(keywordRow);
    layout->addWidget(BoxGroup("Options [Colors]", kColorCaptions, chkColors, 8, this));
    layout->addWidget(BoxGroup("Options [Icon Size]", kSizeCaptions, chkSizes, 10, this));
    layout->addStretch(1);

    // Each lambda captures its box's index and passes its group's array, so one method serves both
    // groups.
    for (int i = 0; i < 8; ++i)
        connect(chkColors[i], &QCheckBox::toggled, this, [this, i](bool on) { GroupToggled(chkColors, 8, i, on); });
    for (int i = 0; i < 10; ++i)
        connect(chkSizes[i], &QCheckBox::toggled, this, [this, i](bool on) { GroupToggled(chkSizes, 10, i, on); });
    // The Return key in the keyword box searches, as the default button would.
    connect(edtKeyword, &QLineEdit::returnPressed, this, &TfrmIconSearchOpt::Search);
    connect(btnSearch, &QPushButton::clicked, this, &TfrmIconSearchOpt::Search);
}

// Toggling the "All" box (index 0) sets every other box of its group to the same state. Clearing
// any other box clears "All". Checking the last unchecked box does not check "All" again. The
// setChecked calls here emit toggled again, and the guard makes those nested calls return at once,
// so the rule runs once per user change.
void TfrmIconSearchOpt::GroupToggled(QCheckBox* const* group, int count, int index, bool checked)
{
    if (guard_)
        return;
    guard_ = true;
    if (index == 0) {
        for (int i = 1; i < count; ++i)
            group[i]->setChecked(checked);
    } else if (!checked && group[0]->isChecked()) {
        group[0]->setChecked(false);
    }
    guard_ = false;
}

// Box i sets bit i of its mask, and "All" is bit 0. With every box checked, Colors is 255 and
// Sizes is 1023. The ten size bits need the 16-bit field.
TIconSearchRequest TfrmIconSearchOpt::CurrentRequest() const
{
    TIconSearchRequest request;
    request.Keyword = edtKeyword->text().toStdString();
    request.Colors = 0;
    for (int i = 0; i < 8; ++i)
        if (chkColors[i]->isChecked())
            request.Colors |= std::uint8_t(1 << i);
    request.Sizes = 0;
    for (int i = 0; i < 10; ++i)
        if (chkSizes[i]->isChecked())
            request.Sizes |= std::uint16_t(1 << i);
    return request;
}

void TfrmIconSearchOpt::Search()
{
    TIconSearchRequest request = CurrentRequest();
    std::string refused = SearchRequestError(request);
    // SearchRequestError answers an empty string for an acceptable request and the message
    // otherwise.
    if (!refused.empty()) {
        // Focus moves to the keyword box only when the keyword is blank, and the warning takes the
        // top-level window's title.
        if (IsBlank(request.Keyword))
            edtKeyword->setFocus();
        QMessageBox::warning(this, window()->windowTitle(), QString::fromStdString(refused));
        return;
    }
    // A refused request returns above and leaves request_ alone, so Request() keeps giving the
    // last accepted one.
    request_ = std::move(request);
    emit RunIconSearch();
}
