/*
 * Shows the file system's folders in a tree and reports the path of the folder the user chooses
 * through OnFolderChosen. The model loads folders in the background, so Reveal stores its target
 * and runs again on each directoryLoaded and layoutChanged. This goes on until a key, click, wheel
 * turn or scroll-bar drag by the user clears that target.
 */
#include "tools/ui/frmFolder.h"

#include <QDir>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QScrollBar>
#include <QVBoxLayout>

void TFolderTreeView::keyPressEvent(QKeyEvent* event)
{
    // Touched is sent before the key is handled, so the pending reveal is released before the key
    // can move the current node.
    emit Touched();
    QModelIndex before = currentIndex();
    QTreeView::keyPressEvent(event);
    // Only a key that moves the current node chooses a folder.
    if (currentIndex() != before)
        emit FolderChosen(currentIndex());
}

void TFolderTreeView::mousePressEvent(QMouseEvent* event)
{
    emit Touched();
    QTreeView::mousePressEvent(event);
}

void TFolderTreeView::wheelEvent(QWheelEvent* event)
{
    emit Touched();
    QTreeView::wheelEvent(event);
}

TfrmFolder::TfrmFolder(QWidget* parent) : QWidget(parent)
{
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QDir::rootPath());
    tvFolders = new TFolderTreeView;
    tvFolders->setModel(model_);
    tvFolders->setHeaderHidden(true);
    for (int column = 1; column < model_->columnCount(); ++column)
        tvFolders->hideColumn(column);
    tvFolders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tvFolders);
    auto again = [this] {
        if (!revealing_.isEmpty())
            Reveal(revealing_, current_);
    };
    connect(model_, &QFileSystemModel::directoryLoaded, this, again);
    connect(model_, &QFileSystemModel::layoutChanged, this, again);
    auto release = [this] { revealing_.clear(); };
    connect(tvFolders, &TFolderTreeView::Touched, this, release);
    connect(tvFolders->verticalScrollBar(), &QScrollBar::sliderPressed, this, release);
    // The tree opens at the home folder without making it current, so nothing is chosen at start.
    Reveal(QDir::homePath(), false);
    connect(tvFolders, &QTreeView::clicked, this, &TfrmFolder::Choose);
    connect(tvFolders, &TFolderTreeView::FolderChosen, this, &TfrmFolder::Choose);
}

void TfrmFolder::Reveal(const QString& folder, bool current)
{
    revealing_ = folder;
    current_ = current;
    QModelIndex index = model_->index(folder);
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        tvFolders->expand(parent);
    // The current node is set only when it differs, so repeated reveals do not set it again.
    if (current && tvFolders->currentIndex() != index)
        tvFolders->setCurrentIndex(index);
    tvFolders->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void TfrmFolder::Choose(const QModelIndex& index)
{
    if (index.isValid() && OnFolderChosen)
        OnFolderChosen(model_->filePath(index));
}

void TfrmFolder::ChooseFolder(const QString& folder)
{
    Reveal(folder, true);
    Choose(model_->index(folder));
}
