/*
 * Builds the modal folder prompt: an editable combo filled from a TFolderHistory loaded from the
 * config, a browse button, and the sub-directory check box. Search stays enabled only while the
 * combo text is not blank. A folder picked through the browser is put into the history and the
 * combo is refilled. The destructor writes the check box and the history back to the config,
 * whether the dialog was accepted or not. ExecuteSearchFolder hands back the trimmed text.
 */
#include "tools/ui/frmSearchFolder.h"

#include "app/Config.h"
#include "app/ui/frmDirectory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char* const kSection = "SearchFolder";
const char* const kHistory = "HistFolder";
}

TfrmSearchFolder::TfrmSearchFolder(TConfig& config, QWidget* parent) : QDialog(parent), config_(config)
{
    setWindowTitle("Extract icons from folder");
    setModal(true);

    auto* searchIn = new QGroupBox("Search in ", this);
    combFolder = new QComboBox(searchIn);
    combFolder->setEditable(true);
    combFolder->setInsertPolicy(QComboBox::NoInsert); // a typed folder is not kept
    combFolder->setMinimumWidth(300);
    btnBrowse = new QToolButton(searchIn);
    btnBrowse->setText("...");
    chkIncludeSub = new QCheckBox("Include sub-directories", searchIn);
    chkIncludeSub->setChecked(config_.GetBool(kSection, "IncludeSub"));
    auto* inputs = new QGridLayout(searchIn);
    inputs->addWidget(new QLabel("Folder ", searchIn), 0, 0);
    inputs->addWidget(combFolder, 0, 1);
    inputs->addWidget(btnBrowse, 0, 2);
    inputs->addWidget(chkIncludeSub, 1, 1, 1, 2);

    btnSearch = new QPushButton("&Search", this);
    btnSearch->setDefault(true);
    btnCancel = new QPushButton("&Cancel", this);
    btnCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSearch);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(searchIn);
    layout->addLayout(buttons);

    history_.Load(config_, kSection, kHistory);
    ShowHistory();
    // Starts from the first history entry, or from empty text when the history is empty.
    combFolder->setEditText(combFolder->count() > 0 ? combFolder->itemText(0) : QString());

    // Also called once at the end of the constructor, so the button starts in the right state.
    auto update = [this] { btnSearch->setEnabled(!combFolder->currentText().trimmed().isEmpty()); };
    connect(combFolder, &QComboBox::editTextChanged, this, update);
    connect(btnBrowse, &QToolButton::clicked, this, [this] {
        QString folder = combFolder->currentText().trimmed();
        // The chooser starts from the current text and writes the pick into folder. The pick is
        // applied only when the chooser returns true.
        if (ExecuteSelectDirectory(this, folder))
            FolderChosen(folder);
    });
    connect(btnSearch, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    update();
}

TfrmSearchFolder::~TfrmSearchFolder()
{
    config_.SetBool(kSection, "IncludeSub", chkIncludeSub->isChecked());
    history_.Save(config_, kSection, kHistory);
}

// The combo is rebuilt only when Put reports a change. setEditText comes afterwards because
// rebuilding the combo through clear() drops the edited text.
void TfrmSearchFolder::FolderChosen(const QString& folder)
{
    if (history_.Put(folder.toStdString()))
        ShowHistory();
    combFolder->setEditText(folder);
}

void TfrmSearchFolder::ShowHistory()
{
    // Items follow the order of Entries(), so item 0 is the history's first entry.
    combFolder->clear();
    for (const std::string& entry : history_.Entries())
        combFolder->addItem(QString::fromStdString(entry));
}

bool ExecuteSearchFolder(QWidget* parent, TConfig& config, std::string& folder, bool& includeSubfolders)
{
    TfrmSearchFolder dialog(config, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // A typed folder is returned but never added to the history, as the combo does not insert it
    // and only FolderChosen calls Put.
    folder = dialog.combFolder->currentText().trimmed().toStdString();
    includeSubfolders = dialog.chkIncludeSub->isChecked();
    return true;
}
