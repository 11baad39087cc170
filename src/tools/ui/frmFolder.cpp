#include "tools/ui/frmFolder.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>
#include <QVBoxLayout>

TfrmFolder::TfrmFolder(QWidget* parent) : QWidget(parent)
{
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QDir::rootPath());
    tvFolders = new QTreeView;
    tvFolders->setModel(model_);
    tvFolders->setHeaderHidden(true);
    for (int column = 1; column < model_->columnCount(); ++column)
        tvFolders->hideColumn(column);
    tvFolders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tvFolders);
    Reveal(QDir::homePath());
    connect(tvFolders->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid() && OnFolderChosen)
            OnFolderChosen(model_->filePath(current));
    });
}

void TfrmFolder::Reveal(const QString& folder)
{
    QModelIndex index = model_->index(folder);
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        tvFolders->expand(parent);
    tvFolders->scrollTo(index);
}

void TfrmFolder::ChooseFolder(const QString& folder)
{
    Reveal(folder);
    tvFolders->setCurrentIndex(model_->index(folder));
}
