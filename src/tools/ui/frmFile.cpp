/*
 * Shows the files of one folder that match the chosen filter, and lets the user tick rows and hand
 * each ticked file's path to OnExtractFile. A background scan fills the list one row at a time.
 * SetFolder and SetFilter both end in StartScan, which replaces any running thread and gives the
 * new scan a number in scan_; AddRow and ScanEnded drop anything that carries an older number. The
 * folder box mirrors history_, and the filter box and the menu's radio entries mirror filter_. The
 * commands stay enabled only while the list has rows.
 */
#include "tools/ui/frmFile.h"

#include "app/Config.h"
#include "app/LibraryCommands.h"
#include "common/Text.h"
#include "tools/IconFileList.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

namespace {
// The settings section under which the constructor reads, and SaveSettings writes, the filter and
// the folder history.
const char* const kSection = "FileForm";

// Sorts by the list's sort column as the file list's rules say.
class TFileItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Each comparison reads the sort column from the tree, so both items are compared on the same
    // column's text through FileColumnLess.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        int column = treeWidget()->sortColumn();
        return FileColumnLess(column, text(column).toStdString(), other.text(column).toStdString());
    }
};
}

TfrmFile::TfrmFile(TConfig& config, const TIconIO& io, TLibraryPrompts& prompts, QWidget* parent)
    : QWidget(parent), config_(config), io_(io), prompts_(prompts)
{
    atExtract = new QAction("Extract", this);
    atExtract->setObjectName("atExtract");
    atExtract->setStatusTip("Extract icons from selected files");
    atExtract->setToolTip("Extract icons from selected files");
    connect(atExtract, &QAction::triggered, this, &TfrmFile::Extract);
    atSelectAll = new QAction("Select &all", this);
    // Select all passes false, so every row is ticked; Invert select passes true, so each row's
    // tick is flipped.
    connect(atSelectAll, &QAction::triggered, this, [this] { SetTicks(false); });
    atInvertSelect = new QAction("&Invert select", this);
    connect(atInvertSelect, &QAction::triggered, this, [this] { SetTicks(true); });

    auto* extract = new QToolButton;
    extract->setDefaultAction(atExtract);
    extract->setToolButtonStyle(Qt::ToolButtonTextOnly);
    combFilter = new QComboBox;
    combFilter->addItems({"All files", "Icon files", "Icon libraries", "Applications", "Image files"});
    // activated comes only from the user, so SetFilter's own setCurrentIndex on this box does not
    // call SetFilter again.
    connect(combFilter, &QComboBox::activated, this, &TfrmFile::SetFilter);
    combFolder = new QComboBox;
    combFolder->setEditable(true);
    combFolder->setInsertPolicy(QComboBox::NoInsert);
    combFolder->setMaxVisibleItems(12);
    combFolder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Picking a history entry and pressing Enter in the edit both go through ChooseFolder, which
    // skips blank and unchanged text.
    connect(combFolder, &QComboBox::activated, this, [this](int index) { ChooseFolder(combFolder->itemText(index)); });
    connect(combFolder->lineEdit(), &QLineEdit::returnPressed, this, [this] { ChooseFolder(combFolder->currentText()); });

    lvFiles = new QTreeWidget;
    lvFiles->setColumnCount(3);
    lvFiles->setHeaderLabels({"File Name", "File Type", "Icons"});
    lvFiles->setRootIsDecorated(false);
    lvFiles->setUniformRowHeights(true);
    lvFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvFiles->setIconSize(QSize(16, 16));
    lvFiles->header()->setSectionsClickable(true);
    lvFiles->header()->setStretchLastSection(false);
    lvFiles->installEventFilter(this);
    connect(lvFiles->header(), &QHeaderView::sectionClicked, this, &TfrmFile::SortBy);
    // A click ticks or unticks the row it selects.
    connect(lvFiles, &QTreeWidget::itemClicked, this, [](QTreeWidgetItem* item) {
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });

    pmFiles = new QMenu(this);
    pmFiles->addAction(atExtract);
    QMenu* filters = pmFiles->addMenu("Filter");
    auto* group = new QActionGroup(this);
    const char* filterEntries[] = {"&All files", "&Icon files", "Icon &Libraries", "&Application files", "&Image files"};
    for (int i = 0; i < kIconFileFilterCount; ++i) {
        QAction* entry = filters->addAction(filterEntries[i]);
        entry->setCheckable(true);
        group->addAction(entry);
        connect(entry, &QAction::triggered, this, [this, i] { SetFilter(i); });
        filterActions_ << entry;
    }
    pmFiles->addSeparator();
    pmFiles->addAction(atSelectAll);
    pmFiles->addAction(atInvertSelect);
    lvFiles->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvFiles, &QWidget::customContextMenuRequested, this,
            [this](QPoint point) { pmFiles->exec(lvFiles->viewport()->mapToGlobal(point)); });

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(2, 2, 2, 2);
    bar->addWidget(extract);
    bar->addWidget(combFilter);
    bar->addWidget(combFolder, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(lvFiles, 1);

    // Masking keeps the stored value non-negative and below 256, and anything not below the filter
    // count falls back to 0; for example, a stored -1 becomes 255 and so filter 0.
    int filter = config_.GetInteger(kSection, "Filter") & 0xFF;
    SetFilter(filter < kIconFileFilterCount ? filter : 0); // no scan while the folder is blank
    history_.Load(config_, kSection, "HistFolder");
    ShowHistory();
    // The list is still empty, so this disables the three commands until the first row arrives.
    UpdateActions();
}

TfrmFile::~TfrmFile()
{
    StopScan();
}

void TfrmFile::SaveSettings()
{
    config_.SetInteger(kSection, "Filter", filter_);
    history_.Save(config_, kSection, "HistFolder");
}

bool TfrmFile::IsEditingFolder() const
{
    return combFolder->hasFocus() || combFolder->lineEdit()->hasFocus();
}

void TfrmFile::SetFolder(const QString& folder)
{
    // Set before ShowHistory, which writes folder_ back into the edit text.
    folder_ = folder;
    // The box is refilled only when the history changed: it may be the one that chose.
    if (history_.Put(folder.toStdString()))
        ShowHistory();
    else
        combFolder->setEditText(folder_);
    StartScan();
}

void TfrmFile::ChooseFolder(const QString& text)
{
    QString folder = text.trimmed();
    // Both sides are trimmed, so " /tmp " typed while /tmp is current starts no new scan.
    if (!folder.isEmpty() && folder != folder_.trimmed())
        SetFolder(folder);
}

void TfrmFile::ShowHistory()
{
    combFolder->clear();
    for (const std::string& entry : history_.Entries())
        combFolder->addItem(QString::fromStdString(entry));
    combFolder->setEditText(folder_);
}

void TfrmFile::SetFilter(int index)
{
    // Negative or too large indexes change nothing and start no scan.
    if (index < 0 || index >= kIconFileFilterCount)
        return;
    filter_ = index;
    patterns_ = IconFilePatterns(index, io_);
    combFilter->setCurrentIndex(index);
    filterActions_[index]->setChecked(true);
    StartScan();
}

void TfrmFile::StartScan()
{
    // With no folder yet there is nothing to scan, and any running scan and the current rows are
    // left as they are.
    if (folder_.trimmed().isEmpty())
        return;
    StopScan();
    lvFiles->clear();
    lvFiles->update();
    scanning_ = true;
    // The pre-incremented scan_ is the number this thread attaches to its rows and its end; AddRow
    // and ScanEnded compare it with scan_.
    thread_ = std::make_unique<TGetIconFilesThread>(patterns_, folder_.toStdString(), this, ++scan_);
    UpdateActions();
}

void TfrmFile::StopScan()
{
    // The thread only posts its rows, so it ends at its next entry; the rows still
    // queued are dropped by their scan number.
    thread_.reset();
    // Cleared here because the stopped thread's ScanEnded carries an old number and is ignored.
    scanning_ = false;
}

void TfrmFile::AddRow(int scan, const TIconFileRow& row)
{
    // Rows of a scan that StartScan has replaced arrive with an older number and are dropped.
    if (scan != scan_)
        return;
    // Icons are cached by file type: the first file of a type asks the icon provider with its full
    // path, and later files of that type reuse that icon.
    auto iconOf = icons_.find(row.MimeName);
    if (iconOf == icons_.end())
        iconOf = icons_.insert(row.MimeName, iconProvider_.icon(QFileInfo(folder_ + '/' + row.Name)));
    auto* item = new TFileItem({row.Name, row.TypeName, QString::number(row.IconCount)});
    item->setIcon(0, *iconOf);
    item->setCheckState(0, Qt::Unchecked);
    // Ticked by a click anywhere on the row, so the check box does not take clicks itself.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    lvFiles->addTopLevelItem(item);
    if (lvFiles->topLevelItemCount() == 1)
        UpdateActions();
}

void TfrmFile::ScanEnded(int scan)
{
    // An older scan's end leaves the flag alone, so it cannot mark the current scan as finished.
    if (scan == scan_)
        scanning_ = false;
}

void TfrmFile::UpdateActions()
{
    bool rows = lvFiles->topLevelItemCount() > 0;
    for (QAction* action : {atExtract, atSelectAll, atInvertSelect})
        action->setEnabled(rows);
}

void TfrmFile::SetTicks(bool invert)
{
    for (int i = 0; i < lvFiles->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvFiles->topLevelItem(i);
        // With invert false every row is ticked; with invert true a ticked row becomes unticked
        // and an unticked one ticked.
        bool ticked = !invert || item->checkState(0) != Qt::Checked;
        item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    }
}

void TfrmFile::Extract()
{
    // Taken first: a message of the handler lets the scan add rows meanwhile.
    std::vector<std::filesystem::path> files;
    std::filesystem::path folder = folder_.toStdString();
    for (int i = 0; i < lvFiles->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* item = lvFiles->topLevelItem(i); item->checkState(0) == Qt::Checked)
            files.push_back(folder / item->text(0).toStdString());
    if (files.empty()) {
        prompts_.Show("Please select files at first");
        return;
    }
    // Each ticked file goes to OnExtractFile in list order; with no callback set the loop does
    // nothing.
    for (const std::filesystem::path& file : files)
        if (OnExtractFile)
            OnExtractFile(file);
}

void TfrmFile::SortBy(int column)
{
    // A second click on the same column reverses the direction, while a new column keeps the
    // direction last used; for example, after column 0 is sorted descending, a click on column 1
    // also sorts descending. sortColumn_ starts at -1, so the first click never reverses.
    if (column == sortColumn_)
        descending_ = !descending_;
    else
        sortColumn_ = column;
    lvFiles->sortItems(column, descending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

bool TfrmFile::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvFiles && event->type() == QEvent::Resize) {
        // The widths are set again on every resize; the constructor turned off stretching of the
        // last section.
        lvFiles->setColumnWidth(0, 150);
        lvFiles->setColumnWidth(1, 150);
        lvFiles->setColumnWidth(2, 50);
    }
    return QWidget::eventFilter(watched, event);
}
