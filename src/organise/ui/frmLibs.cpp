/*
 * Shows the TLibraryTree in a two-column QTreeWidget and turns the pane's commands into calls on
 * the tree. Each item keeps its node's address in its UserRole data, and items_ maps nodes back to
 * items. Refresh sorts the tree, then rebuilds every item and restores the current item and
 * selection_. refreshing_ keeps the signals of that rebuild from changing selection_ or
 * focusMoved_. Drags move only within the view; the drop hands the target to DropOn through a
 * queued call. Renames go from the edit delegate to CommitRename.
 */
#include "organise/ui/frmLibs.h"

#include "app/ui/frmConfirm.h"
#include "common/ProjectAddresses.h"
#include "convert/ui/FileFilter.h"

#include <QAction>
#include <QDragMoveEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
enum { kNameColumn = 0, kIconsColumn = 1 };

// The maker's web site as the send-to command names it: the home page's host.
QString SiteName()
{
    QString page = QString::fromUtf8(kHomePage.data(), qsizetype(kHomePage.size()));
    return page.remove("https://").remove("http://").remove('/');
}

QString IconsText(const TLibNode& node)
{
    // A count of 0 means unknown, so that cell stays blank, as it does for folders.
    return node.IsLibrary() && node.Library->IconCount != 0 ? QString::number(node.Library->IconCount) : QString();
}

// Hands a confirmed edit to the pane, which may refuse it.
class TLibNameDelegate : public QStyledItemDelegate {
public:
    TLibNameDelegate(TfrmLibs& pane, QObject* parent) : QStyledItemDelegate(parent), pane_(pane) {}
    // Writes nothing to the model; the pane renames the node, and its Refresh or the item text
    // shows the result. parent() is the view, since TLibTreeView creates the delegate with itself
    // as parent.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        auto* tree = static_cast<QTreeWidget*>(parent());
        pane_.CommitRename(tree->itemFromIndex(index), static_cast<QLineEdit*>(editor)->text());
    }

private:
    TfrmLibs& pane_;
};
}

TLibTreeView::TLibTreeView(TfrmLibs& pane) : pane_(pane)
{
    setColumnCount(2);
    setHeaderLabels({"Name", "Icons"});
    setColumnWidth(kNameColumn, 113);
    setColumnWidth(kIconsColumn, 30);
    header()->setSectionsMovable(true);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    // The name column takes the spare width; the icon count column fits its numbers.
    header()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    header()->setSectionResizeMode(kIconsColumn, QHeaderView::ResizeToContents);
    setSelectionMode(ExtendedSelection);
    setEditTriggers(NoEditTriggers); // Rename (F2) opens the editor
    setItemDelegateForColumn(kNameColumn, new TLibNameDelegate(pane, this));
    setRootIsDecorated(true);
    setDragDropMode(DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(false); // nodes drop onto a folder, never between nodes
    setContextMenuPolicy(Qt::CustomContextMenu);
}

TLibNode* TLibTreeView::DropTarget(const QPointF& point) const
{
    const auto& selection = pane_.Selection();
    // The drag always carries the selection, so its first node stands for the dragged nodes. Empty
    // space gives a null target, which CanDrop judges.
    TLibNode* target = TfrmLibs::NodeOf(itemAt(point.toPoint()));
    return !selection.empty() && TLibraryTree::CanDrop(selection.front(), target) ? target : nullptr;
}

void TLibTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags that start in this view are taken; files dragged in from outside are refused.
    if (event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TLibTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeWidget::dragMoveEvent(event); // scrolls and opens folders while hovering
    // Accepting or refusing on each move lets the cursor show where a drop may land.
    if (event->source() == this && DropTarget(event->position())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TLibTreeView::dropEvent(QDropEvent* event)
{
    TLibNode* target = event->source() == this ? DropTarget(event->position()) : nullptr;
    if (!target) {
        event->ignore();
        return;
    }
    // Told as a copy, so the view does not remove the dragged rows itself; the pane
    // moves the nodes once the drag has ended.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Captures a raw node pointer; DropOn checks that the node still has an item before it moves
    // anything.
    QMetaObject::invokeMethod(&pane_, [pane = &pane_, target] { pane->DropOn(target); }, Qt::QueuedConnection);
}

TfrmLibs::TfrmLibs(TProgramHome home, QWidget* parent) : QWidget(parent), tree_(std::move(home))
{
    treevLib = new TLibTreeView(*this);
    treevLib->setObjectName("treevLib");
    // Must run before the layout, which adds the ToolBar that CreateActions makes.
    CreateActions();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar);
    layout->addWidget(treevLib, 1);

    connect(treevLib, &QTreeWidget::itemSelectionChanged, this, &TfrmLibs::SelectionChanged);
    connect(treevLib, &QTreeWidget::currentItemChanged, this, [this] {
        // Only changes made by the user count; Clicked uses this to tell a click that moved the
        // focus from a click on the current item.
        if (!refreshing_)
            focusMoved_ = true;
    });
    connect(treevLib, &QTreeWidget::itemClicked, this, &TfrmLibs::Clicked);
    // Kept on the node so that Refresh can expand the item again after each rebuild.
    connect(treevLib, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem* item) { NodeOf(item)->Expanded = true; });
    connect(treevLib, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* item) { NodeOf(item)->Expanded = false; });
    connect(treevLib, &QWidget::customContextMenuRequested, this,
            [this](QPoint point) { pmLibList->popup(treevLib->viewport()->mapToGlobal(point)); });
    connect(treevLib->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Clicking the same column toggles the direction, and another column starts ascending:
        // Name, Name, Icons gives ascending, descending, ascending.
        sortDescending_ = column == sortColumn_ && !sortDescending_;
        sortColumn_ = column;
        treevLib->header()->setSortIndicatorShown(true);
        treevLib->header()->setSortIndicator(column, sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
        Refresh();
    });
    // With nothing selected, only Delete is enabled, and Delete itself returns on an empty
    // selection.
    UpdateActions();
}

void TfrmLibs::CreateActions()
{
    struct TEntry {
        const char* Name;
        QString Caption, Hint;
        const char* Shortcut;
        QStyle::StandardPixmap Glyph;
        void (TfrmLibs::*Command)();
    };
    const TEntry entries[] = {
        {"atLib_CreateFolder", "&Create folder..", "Create a new folder", "", QStyle::SP_FileDialogNewFolder,
         &TfrmLibs::CreateFolder},
        {"atLib_Insert", "&Insert exist icon libraries...", "Insert exists icon libraries into currently folder", "",
         QStyle::SP_DialogOpenButton, &TfrmLibs::Insert},
        {"atLib_Delete", "&Delete", "Remove currently selected icon libraries or folders", "Del", QStyle::SP_TrashIcon,
         &TfrmLibs::Delete},
        {"atLib_Rename", "&Rename", "Rename currently slected folder or icon library", "F2",
         QStyle::SP_FileDialogDetailedView, &TfrmLibs::Rename},
    };
    for (const TEntry& entry : entries) {
        auto* action = new QAction(style()->standardIcon(entry.Glyph), entry.Caption, this);
        action->setObjectName(entry.Name);
        action->setStatusTip(entry.Hint);
        action->setToolTip(entry.Hint);
        // Only Delete and Rename have shortcuts. The pane holds them so they fire while focus is
        // in the pane or its tree.
        if (*entry.Shortcut) {
            action->setShortcut(QKeySequence(entry.Shortcut));
            // Del and F2 of the icon grids act there; these act in the tree.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(action);
        }
        connect(action, &QAction::triggered, this, entry.Command);
        // Kept by object name, so UpdateActions and the menus below share the same action objects
        // and their enabled state.
        actions_.insert(entry.Name, action);
    }
    // Each command's hint names the place its caption names.
    const std::tuple<const char*, QString, QString, const char*> sendTo[] = {
        {"atSendTo_Mail", "Mail Receiptor", "Mail Receiptor", "email"},
        {"atSendTo_Desktop", "Desktop (create shortcut)", "Desktop (create shortcut)", "desktop"},
        {"atSendTo_MyDoc", "My Documents", "My Documents", "mydoc"},
        {"atSendTo_Release", "Release to " + SiteName(), SiteName(), "release"},
    };
    pmSendTo = new QMenu("Send to", this);
    for (const auto& [name, caption, place, target] : sendTo) {
        auto* action = new QAction(caption, this);
        action->setObjectName(name);
        action->setStatusTip("Send currently selected icon library to " + place);
        action->setToolTip(action->statusTip());
        connect(action, &QAction::triggered, this, [this, target = std::string(target)] {
            // Checked again when triggered: only a single selected library is sent, and only when
            // the program has set OnSendTo.
            if (OnSendTo && selection_.size() == 1 && selection_.front()->IsLibrary())
                OnSendTo(target, selection_.front()->Library->FileName, selection_.front()->Name);
        });
        pmSendTo->addAction(action);
        actions_.insert(name, action);
    }

    pmLibList = new QMenu(this);
    pmLibList->setObjectName("pmLibList");
    pmLibList->addAction(actions_["atLib_CreateFolder"]);
    pmLibList->addAction(actions_["atLib_Insert"]);
    pmLibList->addSeparator();
    pmLibList->addAction(actions_["atLib_Delete"]);
    pmLibList->addAction(actions_["atLib_Rename"]);
    pmLibList->addSeparator();
    pmLibList->addMenu(pmSendTo);

    ToolBar = new QToolBar(this);
    ToolBar->setIconSize(QSize(16, 16));
    ToolBar->addAction(actions_["atLib_CreateFolder"]);
    ToolBar->addSeparator();
    for (const char* name : {"atLib_Insert", "atLib_Rename", "atLib_Delete"})
        ToolBar->addAction(actions_[name]);
    ToolBar->addSeparator();
    auto* sendButton = new QToolButton(ToolBar);
    sendButton->setObjectName("btnSendTo");
    sendButton->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    sendButton->setToolTip("Send to ...");
    sendButton->setMenu(pmSendTo);
    sendButton->setPopupMode(QToolButton::InstantPopup);
    ToolBar->addWidget(sendButton);
}

void TfrmLibs::UpdateActions()
{
    std::size_t count = selection_.size();
    bool one = count == 1;
    // Any top-level node in the selection disables Delete and Rename; with a folder and a library
    // selected, only Delete stays enabled.
    bool rootSelected = std::ranges::any_of(selection_, [](TLibNode* node) { return node->IsTopLevel(); });
    bool oneLibrary = one && selection_.front()->IsLibrary();
    actions_["atLib_CreateFolder"]->setEnabled(one);
    actions_["atLib_Insert"]->setEnabled(one);
    actions_["atLib_Delete"]->setEnabled(!rootSelected);
    actions_["atLib_Rename"]->setEnabled(one && !rootSelected);
    for (const char* name : {"atSendTo_Mail", "atSendTo_Desktop", "atSendTo_MyDoc", "atSendTo_Release"})
        actions_[name]->setEnabled(oneLibrary && OnSendTo);
}

TLibNode* TfrmLibs::NodeOf(const QTreeWidgetItem* item)
{
    // Valid only while the node is in the tree; items are rebuilt after each change, so an item
    // never outlives its node by more than that.
    return item ? reinterpret_cast<TLibNode*>(item->data(kNameColumn, Qt::UserRole).value<quintptr>()) : nullptr;
}

void TfrmLibs::SelectionChanged()
{
    if (refreshing_)
        return;
    std::vector<TLibNode*> now;
    for (QTreeWidgetItem* item : treevLib->selectedItems())
        now.push_back(NodeOf(item));
    // Keeps the order of nodes still selected and appends newly selected ones, with the current
    // item last among them. Selecting A and then ctrl-clicking B gives [A, B], and unselecting A
    // then gives [B].
    std::erase_if(selection_, [&](TLibNode* node) { return std::ranges::find(now, node) == now.end(); });
    // The current item is the one the user selected last.
    TLibNode* current = NodeOf(treevLib->currentItem());
    std::ranges::stable_partition(now, [&](TLibNode* node) { return node != current; });
    for (TLibNode* node : now)
        if (std::ranges::find(selection_, node) == selection_.end())
            selection_.push_back(node);
    UpdateActions();
}

void TfrmLibs::Select(const std::vector<TLibNode*>& nodes)
{
    treevLib->clearSelection();
    for (TLibNode* node : nodes)
        if (QTreeWidgetItem* item = ItemOf(node)) {
            // Each item is added to the selection and made current, so the last node found ends up
            // current; each call runs SelectionChanged.
            treevLib->setCurrentItem(item, kNameColumn, QItemSelectionModel::Select);
        }
}

void TfrmLibs::AddItems(QTreeWidgetItem* parent, TLibNode& node)
{
    for (auto& child : node.Children) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(treevLib);
        item->setText(kNameColumn, QString::fromStdString(child->Name));
        item->setText(kIconsColumn, IconsText(*child));
        item->setTextAlignment(kIconsColumn, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(kNameColumn, Qt::UserRole, QVariant::fromValue(quintptr(child.get())));
        item->setIcon(kNameColumn, style()->standardIcon(child->IsFolder() ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Top-level nodes can be neither renamed nor dragged; only folders take drops.
        if (!child->IsTopLevel())
            flags |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
        if (child->IsFolder())
            flags |= Qt::ItemIsDropEnabled;
        item->setFlags(flags);
        // Lets ItemOf find the new item for each node.
        items_.insert(child.get(), item);
        AddItems(item, *child);
        if (child->Expanded)
            item->setExpanded(true);
    }
}

void TfrmLibs::Refresh()
{
    // Sorting the nodes first makes the rebuilt items follow the chosen order.
    if (sortColumn_ >= 0)
        tree_.Sort(sortColumn_ == kIconsColumn ? TLibSortColumn::Icons : TLibSortColumn::Name, sortDescending_);
    // clear() and the restores below emit selection and current signals that would otherwise empty
    // selection_ or set focusMoved_.
    refreshing_ = true;
    TLibNode* current = NodeOf(treevLib->currentItem());
    treevLib->clear();
    items_.clear();
    AddItems(nullptr, tree_.Top());
    if (QTreeWidgetItem* item = ItemOf(current))
        treevLib->setCurrentItem(item, kNameColumn, QItemSelectionModel::NoUpdate);
    for (TLibNode* node : selection_)
        if (QTreeWidgetItem* item = ItemOf(node))
            item->setSelected(true);
    refreshing_ = false;
    UpdateActions();
}

void TfrmLibs::ShowMessage(const std::string& text)
{
    // An empty text from the tree means success or a silent end.
    if (!text.empty())
        QMessageBox::warning(this, "Information", QString::fromStdString(text));
}

void TfrmLibs::LoadLibraryTree()
{
    // Load rebuilds every node, so the old pointers in selection_ must go first.
    selection_.clear();
    tree_.Load();
    loaded_ = true;
    Refresh();
}

void TfrmLibs::SaveLibraryTree()
{
    tree_.Save(); // a failed save is not reported; the old list stays
}

TLibNode* TfrmLibs::AddLibraryToFolder(const std::filesystem::path& fileName, const std::string& folderPath)
{
    TLibNode* node = tree_.AddLibraryToFolder(fileName, folderPath);
    if (node)
        Refresh();
    return node;
}

void TfrmLibs::RecordLibraryOpened(const std::filesystem::path& fileName, int iconCount)
{
    TLibNode* first = selection_.empty() ? nullptr : selection_.front();
    // Only the icon count cell changes, so no full rebuild is needed.
    if (tree_.RecordLibraryOpened(first, fileName, iconCount))
        if (QTreeWidgetItem* item = ItemOf(first))
            item->setText(kIconsColumn, IconsText(*first));
}

void TfrmLibs::CreateFolder()
{
    if (selection_.size() != 1)
        return;
    bool ok = false;
    QString name = QInputDialog::getText(this, "Input!", "New folder name:", QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return;
    TLibNode* created = nullptr;
    std::string refusal = tree_.CreateFolder(selection_.front(), name.toStdString(), &created);
    ShowMessage(refusal);
    if (created) {
        // Expanding the parent makes the new folder visible after the rebuild.
        created->Parent->Expanded = true;
        Refresh();
    }
}

void TfrmLibs::Insert()
{
    if (selection_.size() != 1)
        return;
    QFileDialog dialog(this, "Insert exist icon library", QString::fromStdString(tree_.Home().LibraryFolder().string()),
                       QtFilter("Icon Library (*.ICL)|*.ICL;*.icl"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setDefaultSuffix("icl");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    std::vector<std::filesystem::path> files;
    for (const QString& file : dialog.selectedFiles())
        files.push_back(file.toStdString());
    std::string message = tree_.InsertLibraries(selection_.front(), files);
    // The folder is expanded even when nothing was added; the message comes after the rebuild, so
    // the files that were added show behind it.
    TLibraryTree::FolderOf(selection_.front())->Expanded = true;
    Refresh();
    ShowMessage(message);
}

void TfrmLibs::Delete()
{
    // Repeats the checks that enable Delete, since the command can also be called directly.
    if (selection_.empty() || std::ranges::any_of(selection_, [](TLibNode* node) { return node->IsTopLevel(); }))
        return;
    bool destroy = false;
    if (!ExecuteConfirm(this, QString::fromStdString(TLibraryTree::DeleteQuestion(selection_)), "Destroy permanently",
                        destroy))
        return;
    Forget(selection_, destroy);
}

// Takes the nodes by copy because callers may pass selection_, which is cleared first.
void TfrmLibs::Forget(std::vector<TLibNode*> nodes, bool destroyFiles)
{
    // The selection lets go of the nodes before they are gone.
    selection_.clear();
    refreshing_ = true;
    treevLib->clearSelection();
    // Without a current item, Refresh does not read the node of a current item that Remove has
    // just freed.
    treevLib->setCurrentItem(nullptr);
    refreshing_ = false;
    tree_.Remove(nodes, destroyFiles);
    Refresh();
}

void TfrmLibs::Rename()
{
    if (selection_.size() != 1 || selection_.front()->IsTopLevel())
        return;
    QTreeWidgetItem* item = ItemOf(selection_.front());
    treevLib->scrollToItem(item);
    treevLib->editItem(item, kNameColumn);
}

void TfrmLibs::CommitRename(QTreeWidgetItem* item, const QString& text)
{
    TLibNode* node = NodeOf(item);
    if (!node || text == QString::fromStdString(node->Name))
        return;
    std::string refusal = tree_.Rename(node, text.toStdString());
    if (refusal.empty()) {
        // Uses the node's name as the tree now keeps it, not the typed text.
        item->setText(kNameColumn, QString::fromStdString(node->Name));
        // Rebuilding inside setModelData would delete the item under the closing editor, so the
        // re-sort waits.
        if (sortColumn_ >= 0) // re-sorted once the editor has closed
            QMetaObject::invokeMethod(this, &TfrmLibs::Refresh, Qt::QueuedConnection);
        return;
    }
    // Shown once the editor has closed (a box over an open editor would end the edit
    // again), then the editor opens again with the refused text.
    QMetaObject::invokeMethod(this, [this, node, text, refusal] {
        ShowMessage(refusal);
        // The node may have been removed before this queued call runs.
        QTreeWidgetItem* again = ItemOf(node);
        if (!again)
            return;
        treevLib->editItem(again, kNameColumn);
        if (QLineEdit* editor = NameEditor())
            editor->setText(text);
    }, Qt::QueuedConnection);
}

QLineEdit* TfrmLibs::NameEditor() const
{
    // A closed editor lingers hidden until it is deleted.
    for (QLineEdit* editor : treevLib->viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}

void TfrmLibs::Clicked()
{
    // A click on the item that was already current does nothing, so reopening needs the focus to
    // move; the flag is used up here.
    if (!focusMoved_ || selection_.empty())
        return;
    focusMoved_ = false;
    TLibNode* node = selection_.front();
    if (!node->IsLibrary() || !OnOpenLibrary)
        return;
    // True means the library opened; false offers to drop it from the list.
    if (OnOpenLibrary(node->Library->FileName))
        return;
    QString question = QString("Do you want remove the icon library [%1] from list?").arg(QString::fromStdString(node->Name));
    // Only Yes removes the library; No and Cancel both keep it.
    if (QMessageBox::question(this, "Confirm", question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) !=
        QMessageBox::Yes)
        return;
    // The node may have gone while the library was opening.
    if (!ItemOf(node))
        return;
    Forget({node}, false);
}

void TfrmLibs::DropOn(TLibNode* target)
{
    // The target may have gone between the drop and this queued call.
    if (!ItemOf(target) || selection_.empty())
        return;
    std::string error = tree_.Move(selection_, target);
    // The target is expanded even when a move failed, so the nodes that did move stay in view.
    target->Expanded = true;
    Refresh();
    ShowMessage(error);
}
