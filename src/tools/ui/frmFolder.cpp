#include "tools/ui/frmFolder.h"

#include <QDir>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QVBoxLayout>

void TFolderTreeView::keyPressEvent(QKeyEvent* event)
{
    QModelIndex before = currentIndex();
    QTreeView::keyPressEvent(event);
    if (currentIndex() != before)
        emit FolderChosen(currentIndex());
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
    Reveal(QDir::homePath());
    connect(tvFolders, &QTreeView::clicked, this, &TfrmFolder::Choose);
    connect(tvFolders, &TFolderTreeView::FolderChosen, this, &TfrmFolder::Choose);
}

void TfrmFolder::Reveal(const QString& folder)
{
    QModelIndex index = model_->index(folder);
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        tvFolders->expand(parent);
    tvFolders->scrollTo(index);
}

void TfrmFolder::Choose(const QModelIndex& index)
{
    if (index.isValid() && OnFolderChosen)
        OnFolderChosen(model_->filePath(index));
}

void TfrmFolder::ChooseFolder(const QString& folder)
{
    Reveal(folder);
    QModelIndex index = model_->index(folder);
    tvFolders->setCurrentIndex(index);
    Choose(index);
}
