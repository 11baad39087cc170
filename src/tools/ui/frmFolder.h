#pragma once
// TfrmFolder: the folder tree of the Folders tab, from the root of the file system
// down, opened at the user's home. Choosing a folder hands its path on.
#include <QWidget>

#include <functional>

class QFileSystemModel;
class QTreeView;

class TfrmFolder : public QWidget {
    Q_OBJECT
public:
    explicit TfrmFolder(QWidget* parent = nullptr);

    QTreeView* tvFolders = nullptr;
    QFileSystemModel* Model() const { return model_; }

    // The folder the user chose.
    std::function<void(const QString& folder)> OnFolderChosen;
    // Opens the tree down to the folder and makes it the chosen one.
    void ChooseFolder(const QString& folder);

private:
    // Opens the folder's ancestors and brings it into view.
    void Reveal(const QString& folder);

    QFileSystemModel* model_ = nullptr;
};
