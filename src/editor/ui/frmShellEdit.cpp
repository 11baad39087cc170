/*
 * Runs the Edit with dialog: a list of candidate editors, each with an icon from its entry or its
 * program file, and Other to browse for a program. entries_ and the list rows stay in the same
 * order, so a row index is an entry index for Chosen. ExecuteEditWith runs the dialog, returns the
 * chosen command and, with Always use checked, stores command and caption in the editor settings.
 */
#include "editor/ui/frmShellEdit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {
// A desktop entry's icon (a path or a theme name), else the program file's own.
QIcon EntryIcon(const TEditorEntry& entry)
{
    QString name = QString::fromStdString(entry.Icon);
    // An absolute path whose icon has no sizes, as when the file cannot be read, falls through to
    // the program's icon.
    if (QFileInfo(name).isAbsolute()) {
        QIcon file(name);
        if (!file.availableSizes().isEmpty())
            return file;
    } else if (!name.isEmpty() && QIcon::hasThemeIcon(name)) {
        return QIcon::fromTheme(name);
    }
    // Only the program of the entry's command is wanted here, so no files are passed.
    std::optional<TEditorLaunch> launch = BuildEditorLaunch(entry.Command, {});
    QString program = launch ? QString::fromStdString(launch->Program) : QString();
    // A bare program name is looked up on the executable search path; when nothing is found the
    // generic file icon is used.
    QString found = QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
    QFileIconProvider provider;
    return found.isEmpty() ? provider.icon(QFileIconProvider::File) : provider.icon(QFileInfo(found));
}
}

TfrmShellEdit::TfrmShellEdit(const std::string& currentCommand, QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Edit with");
    resize(380, 360);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Choose the program you want to use to Edit icon."));
    layout->addWidget(new QLabel("If it is not in the list, then click Other."));
    auto* group = new QGroupBox("Program ");
    auto* groupLayout = new QVBoxLayout(group);
    Programs = new QListWidget;
    Programs->setIconSize(QSize(32, 32));
    groupLayout->addWidget(Programs, 1);
    auto* row = new QHBoxLayout;
    AlwaysUse = new QCheckBox("Always &use this program to Edit icon");
    row->addWidget(AlwaysUse, 1);
    OtherButton = new QPushButton("&Other...");
    row->addWidget(OtherButton);
    groupLayout->addLayout(row);
    layout->addWidget(group, 1);
    auto* buttons = new QDialogButtonBox;
    OkButton = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    OkButton->setDefault(true);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(Programs, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // OK is enabled only while a row is current.
    connect(Programs, &QListWidget::currentRowChanged, this, [this](int row) { OkButton->setEnabled(row >= 0); });
    connect(OtherButton, &QPushButton::clicked, this, &TfrmShellEdit::Other);
    // Programs on Linux carry no extension, so the dialog shows every file.
    ChooseProgram = [this] { return QFileDialog::getOpenFileName(this, "Select program", QString(), "Programs (*)"); };

    int selected = -1;
    entries_ = EditorEntries(currentCommand, selected);
    for (const TEditorEntry& entry : entries_)
        AddItem(entry);
    Programs->setCurrentRow(selected);
    // Set directly, since a current row staying at -1 emits no currentRowChanged.
    OkButton->setEnabled(selected >= 0);
}

void TfrmShellEdit::AddItem(const TEditorEntry& entry)
{
    // The list widget becomes the item's parent and owner; items are appended in entries_ order,
    // which Chosen relies on.
    auto* item = new QListWidgetItem(EntryIcon(entry), QString::fromStdString(entry.Caption), Programs);
    item->setToolTip(QString::fromStdString(entry.Command));
}

void TfrmShellEdit::Other()
{
    QString program = ChooseProgram();
    if (program.isEmpty())
        return;
    std::size_t before = entries_.size();
    // AddEditorProgram returns the index of the program's entry; the list grows only when entries_
    // did, so a program already listed is just selected.
    int index = AddEditorProgram(entries_, program.toStdString());
    if (entries_.size() > before)
        AddItem(entries_.back());
    Programs->setCurrentRow(index);
}

const TEditorEntry* TfrmShellEdit::Chosen() const
{
    int row = Programs->currentRow();
    // Null when no row is current or the row has no entry.
    return row >= 0 && std::size_t(row) < entries_.size() ? &entries_[std::size_t(row)] : nullptr;
}

bool ExecuteEditWith(QWidget* parent, TIconShellEdit& editor, std::string& command)
{
    TfrmShellEdit dialog(editor.Command, parent);
    // Cancel, or OK with nothing chosen, leaves command and editor unchanged.
    if (dialog.exec() != QDialog::Accepted || !dialog.Chosen())
        return false;
    command = dialog.Chosen()->Command;
    if (dialog.AlwaysUse->isChecked()) {
        editor.Command = command;
        editor.Caption = dialog.Chosen()->Caption;
    }
    return true;
}
