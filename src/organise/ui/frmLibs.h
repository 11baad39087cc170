#pragma once
// TfrmLibs: the library folders pane of the Libraries tab. It shows the library tree
// in two columns (Name, Icons), opens a library on a click and runs the tree's
// commands from its tool bar and context menu; the rules are the tree's own.
#include "organise/LibraryTree.h"

#include <QHash>
#include <QTreeWidget>
#include <QWidget>

#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QToolBar;
class TfrmLibs;

// The tree control: several selected nodes, in-place renaming of the Name column, and
// drags of its own nodes onto folders.
class TLibTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TLibTreeView(TfrmLibs& pane);
    bool IsEditing() const { return state() == EditingState; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    TLibNode* DropTarget(const QPointF& point) const;
    TfrmLibs& pane_;
};

class TfrmLibs : public QWidget {
    Q_OBJECT
public:
    explicit TfrmLibs(TProgramHome home, QWidget* parent = nullptr);

    TLibraryTree& Tree() { return tree_; }
    TLibTreeView* treevLib = nullptr;
    QMenu* pmLibList = nullptr;
    QMenu* pmSendTo = nullptr;
    QToolBar* ToolBar = nullptr;
    QAction* Action(const char* name) const { return actions_.value(name); }

    // The main window's first activation and its close.
    void LoadLibraryTree();
    void SaveLibraryTree();
    bool IsLoaded() const { return loaded_; }
    // Other parts add libraries through the folder path notation.
    TLibNode* AddLibraryToFolder(const std::filesystem::path& fileName, const std::string& folderPath);
    TLibListItem* FindLibrary(const std::filesystem::path& fileName) const { return tree_.FindLibrary(fileName); }
    void ListLibraries(std::vector<std::filesystem::path>& fileNames) const { tree_.ListLibraries(fileNames); }
    // After the main window opened a library by name, with the icons read.
    void RecordLibraryOpened(const std::filesystem::path& fileName, int iconCount);
    bool IsEditing() const { return treevLib->IsEditing(); }
    // The open in-place editor; none when no node is being renamed.
    QLineEdit* NameEditor() const;

    // The selected nodes in the order they were selected.
    const std::vector<TLibNode*>& Selection() const { return selection_; }
    QTreeWidgetItem* ItemOf(const TLibNode* node) const { return items_.value(node); }
    static TLibNode* NodeOf(const QTreeWidgetItem* item);
    // Selects the nodes in order, the first one current.
    void Select(const std::vector<TLibNode*>& nodes);

    // Opens a library in the main window: false when it cannot.
    std::function<bool(const std::filesystem::path& fileName)> OnOpenLibrary;
    // Sends the selected library to a target: "email", "desktop", "mydoc" or "release".
    // The send-to commands stay disabled while it is not set.
    std::function<void(const std::string& target, const std::filesystem::path& fileName, const std::string& name)>
        OnSendTo;

    // The commands, also run by the actions.
    void CreateFolder();
    void Insert();
    void Delete();
    void Rename();
    // A click in the tree: opens the first selected library when the focus moved.
    void Clicked();
    // The end of a drag of the selection onto the target.
    void DropOn(TLibNode* target);
    // The confirmed in-place edit of a node's name; refused edits reopen the editor.
    void CommitRename(QTreeWidgetItem* item, const QString& text);

private:
    void CreateActions();
    void UpdateActions();
    void SelectionChanged();
    // Shows the tree anew, sorted when the user chose a column, keeping the selection.
    void Refresh();
    void AddItems(QTreeWidgetItem* parent, TLibNode& node);
    void ShowMessage(const std::string& text);
    // Removes the nodes from the tree (and their files with destroyFiles).
    void Forget(std::vector<TLibNode*> nodes, bool destroyFiles);

    TLibraryTree tree_;
    QHash<QString, QAction*> actions_;
    QHash<const TLibNode*, QTreeWidgetItem*> items_;
    std::vector<TLibNode*> selection_;
    bool loaded_ = false;
    bool refreshing_ = false;
    bool focusMoved_ = false;
    int sortColumn_ = -1;
    bool sortDescending_ = false;
};
