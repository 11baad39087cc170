/*
 * Lets the user pick a folder from a tree over the file system model that lists directories only.
 * The constructor builds the tree with OK disabled. Each change of the tree's current item goes
 * through SelectionChanged, which copies the path into the prompt and enables OK. StartAt may
 * preselect a folder before exec, and SelectedDirectory reads the result afterwards.
 */
#include "app/ui/frmDirectory.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

TfrmDirectory::TfrmDirectory(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Open Directory");
    Prompt = new QLabel("Please select directory.", this);
    Prompt->setTextFormat(Qt::PlainText);
    model_ = new QFileSystemModel(this);
    // Only folders are listed, without the "." and ".." entries.
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    model_->setRootPath(QDir::rootPath());
    model_->setReadOnly(false); // folders can be renamed in the tree
    Tree = new QTreeView(this);
    Tree->setModel(model_);
    // Every column after the first is hidden, so the tree shows folder names only.
    for (int column = 1; column < model_->columnCount(); ++column)
        Tree->hideColumn(column);
    Tree->header()->hide();
    // Renaming starts only from the edit key, never from clicks.
    Tree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // The home folder opens expanded, so the first view goes past the root.
    Tree->setExpanded(model_->index(QDir::homePath()), true);
    IncludeSubdirectories = new QCheckBox("Include sub-directories", this);
    auto* buttons = new QDialogButtonBox(this);
    OkButton = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    OkButton->setDefault(true);
    OkButton->setEnabled(false);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(Tree->selectionModel(), &QItemSelectionModel::currentChanged, this, &TfrmDirectory::SelectionChanged);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Prompt);
    layout->addWidget(Tree, 1);
    layout->addWidget(IncludeSubdirectories);
    layout->addWidget(buttons);
    resize(289, 335);
}

QString TfrmDirectory::SelectedDirectory() const
{
    QModelIndex current = Tree->currentIndex();
    return current.isValid() ? model_->filePath(current) : QString();
}

void TfrmDirectory::SelectionChanged()
{
    QString directory = SelectedDirectory();
    Prompt->setText(directory.isEmpty() ? "Please select directory." : directory);
    // A path made only of spaces keeps OK disabled. An empty path puts the prompt text back.
    OkButton->setEnabled(!directory.trimmed().isEmpty());
}

void TfrmDirectory::StartAt(const QString& directory)
{
    // An empty or missing path leaves the tree with no current item, so OK stays disabled until
    // the user picks one.
    if (directory.isEmpty() || !QDir(directory).exists())
        return;
    QModelIndex index = model_->index(directory);
    Tree->setCurrentIndex(index);
    Tree->scrollTo(index);
}

bool ExecuteSelectDirectory(QWidget* parent, QString& directory)
{
    TfrmDirectory dialog(parent);
    dialog.IncludeSubdirectories->hide(); // the tree takes its room
    dialog.StartAt(directory);
    // Accepting with no current folder also counts as failure, and the caller's path stays as it
    // was.
    if (dialog.exec() != QDialog::Accepted || dialog.SelectedDirectory().isEmpty())
        return false;
    directory = dialog.SelectedDirectory();
    return true;
}
