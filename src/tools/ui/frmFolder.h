#pragma once
// TfrmFolder: the folder tree of the Folders tab, from the root of the file system
// down, opened at the user's home. Choosing a folder hands its path on.
#include <QTreeView>
#include <QWidget>

#include <functional>

class QFileSystemModel;

// The tree control. The model moves its current node by itself while it loads and
// follows changes on disk, so only the user's clicks and keys choose a folder.
class TFolderTreeView : public QTreeView {
    Q_OBJECT
public:
    using QTreeView::QTreeView;

signals:
    void FolderChosen(const QModelIndex& index);
    // The user clicked, scrolled or pressed a key in the tree.
    void Touched();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

class TfrmFolder : public QWidget {
    Q_OBJECT
public:
    explicit TfrmFolder(QWidget* parent = nullptr);

    TFolderTreeView* tvFolders = nullptr;
    QFileSystemModel* Model() const { return model_; }

    // The folder the user chose.
    std::function<void(const QString& folder)> OnFolderChosen;
    // Opens the tree down to the folder and chooses it, as a click on it does.
    void ChooseFolder(const QString& folder);

private:
    // Opens the folder's ancestors, brings it into view and, with current, makes it the
    // current node; again whenever the model has loaded or sorted more (which can move
    // the current node), until the user takes the tree over.
    void Reveal(const QString& folder, bool current);
    void Choose(const QModelIndex& index);

    QFileSystemModel* model_ = nullptr;
    QString revealing_;
    bool current_ = false;
};
