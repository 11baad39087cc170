/*
 * Builds the dialog's widgets in the constructor; Load then fills the fields and puts one row per
 * package entry into the list. Each row carries its entry index, so sorting can reorder rows
 * freely and still map back to the package. Selection changes drive the "All" and "Selected" radio
 * buttons. Import runs TfrmPublishing modally with the chosen entries and keeps its failure text,
 * and ImportPublishLibrary strings together Load, exec and the warning boxes in that order.
 */
#include "library/ui/frmImportSPL.h"

#include "app/ui/DesignScale.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {
// The entry index lives in column 0 under this role, and it stays with the row whatever order the
// rows are in.
constexpr int kEntryRole = Qt::UserRole;

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The file name without any folder, as the package stores it.
std::string BareFileName(const std::string& name)
{
    std::size_t separator = name.find_last_of("\\/");
    // Both separators are accepted: "icons\tools.icl" and "icons/tools.icl" both give "tools.icl";
    // a name with no separator is returned whole.
    return separator == std::string::npos ? name : name.substr(separator + 1);
}
}

TfrmImportSPL::TfrmImportSPL(const std::filesystem::path& package, std::filesystem::path libraryFolder,
                             TPublishTreeAdd addToTree, QWidget* parent)
    : QDialog(parent), library_(package), libraryFolder_(std::move(libraryFolder)), addToTree_(std::move(addToTree))
{
    setWindowTitle("Vexilon Publish Library");
    auto* basic = new QGroupBox("Basic Information  ", this);
    editLibName = new QLineEdit;
    editCollector = new QLineEdit;
    editDesc = new QLineEdit;
    auto* form = new QFormLayout(basic);
    for (auto [label, edit, name] : {std::tuple{"Library Name:", editLibName, "editLibName"},
                                     std::tuple{"Collector:", editCollector, "editCollector"},
                                     std::tuple{"Description:", editDesc, "editDesc"}}) {
        edit->setReadOnly(true);
        edit->setObjectName(name);
        form->addRow(label, edit);
    }

    groupbLibraries = new QGroupBox("Icon Libraries", this);
    groupbLibraries->setObjectName("groupbLibraries");
    listvMain = new QTreeWidget;
    listvMain->setObjectName("listvMain");
    listvMain->setColumnCount(5);
    listvMain->setHeaderLabels({"Category", "Name", "Collector", "Icons", "File Name"});
    // Column widths and the list's minimum size are design-size numbers passed through scaled,
    // which is built from the dialog's font.
    const TDesignScale scaled(font());
    for (auto [column, width] : {std::pair{0, 110}, {1, 100}, {2, 80}, {3, 50}, {4, 100}})
        listvMain->setColumnWidth(column, scaled(width));
    listvMain->setRootIsDecorated(false);
    listvMain->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listvMain->setSelectionBehavior(QAbstractItemView::SelectRows);
    listvMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listvMain->header()->setSectionsClickable(true);
    // Header clicks reach SortBy, which reorders the rows itself; the tree's own sorting is never
    // turned on, so no indicator is shown.
    listvMain->header()->setSortIndicatorShown(false);
    listvMain->setMinimumSize(scaled(470), scaled(180));
    rbtnAll = new QRadioButton("All libraries");
    rbtnAll->setObjectName("rbtnAll");
    rbtnAll->setChecked(true);
    rbtnSelect = new QRadioButton("Selected libraries");
    rbtnSelect->setObjectName("rbtnSelect");
    auto* choice = new QHBoxLayout;
    choice->addWidget(rbtnAll);
    choice->addWidget(rbtnSelect);
    choice->addStretch();
    auto* libraries = new QVBoxLayout(groupbLibraries);
    libraries->addWidget(listvMain);
    libraries->addLayout(choice);

    btnImport = new QPushButton("&Import", this);
    btnImport->setObjectName("btnImport");
    btnImport->setDefault(true);
    QFont bold = btnImport->font();
    bold.setBold(true);
    btnImport->setFont(bold);
    btnCancel = new QPushButton("&Cancel", this);
    btnCancel->setObjectName("btnCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnImport);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(basic);
    layout->addWidget(groupbLibraries, 1);
    layout->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(listvMain->header(), &QHeaderView::sectionClicked, this, &TfrmImportSPL::SortBy);
    connect(listvMain, &QTreeWidget::itemSelectionChanged, this, &TfrmImportSPL::SelectionChanged);
    connect(rbtnAll, &QRadioButton::toggled, this, &TfrmImportSPL::UpdateChoice);
    connect(btnImport, &QPushButton::clicked, this, &TfrmImportSPL::Import);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmImportSPL::reject);
    // Nothing is selected yet, so this disables "Selected libraries".
    UpdateChoice();
}

bool TfrmImportSPL::Load(std::string& error)
{
    std::size_t headerSize = 0;
    if (!library_.ReadHeader(headerSize)) {
        error = library_.LastError;
        return false;
    }
    editLibName->setText(Text(library_.Title));
    editCollector->setText(Text(library_.Collector));
    editDesc->setText(Text(library_.Description));
    listvMain->clear();
    // Summed in long long, because adding many 32-bit counts could overflow an int.
    long long icons = 0;
    for (int i = 0; i < library_.Count(); ++i) {
        const TPublishLibraryItem& item = library_.Item(i);
        auto* row = new QTreeWidgetItem(listvMain, {Text(item.Category), Text(item.Name), Text(item.Collector),
                                                    QString::number(item.IconCount), Text(BareFileName(item.FileName))});
        row->setData(0, kEntryRole, i);
        icons += item.IconCount;
    }
    groupbLibraries->setTitle(QString("Icon Libraries - %1 libraries, %2 icons").arg(library_.Count()).arg(icons));
    UpdateChoice();
    return true;
}

void TfrmImportSPL::SortBy(int column)
{
    // Clicking the same column again flips the order and a new column starts ascending: clicking
    // column 1, then 1, then 3 gives ascending, descending, ascending.
    descending_ = column == sortColumn_ && !descending_;
    sortColumn_ = column;
    std::vector<QTreeWidgetItem*> rows;
    // The selection is saved first, because taking the rows out of the tree drops it; it is
    // restored as each row goes back in.
    std::set<QTreeWidgetItem*> selected;
    for (QTreeWidgetItem* row : listvMain->selectedItems())
        selected.insert(row);
    while (listvMain->topLevelItemCount() > 0)
        rows.push_back(listvMain->takeTopLevelItem(0));
    auto entry = [this](const QTreeWidgetItem* row) -> const TPublishLibraryItem& {
        return library_.Item(row->data(0, kEntryRole).toInt());
    };
    // A stable sort keeps rows that compare equal in their current order.
    std::stable_sort(rows.begin(), rows.end(), [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return ComparePublishRows(entry(a), entry(b), static_cast<TPublishColumn>(column), descending_) < 0;
    });
    // Signals are blocked while rows are re-added, so re-selecting them does not run
    // SelectionChanged and flip the radio buttons.
    const QSignalBlocker quiet(listvMain);
    for (QTreeWidgetItem* row : rows) {
        listvMain->addTopLevelItem(row);
        row->setSelected(selected.contains(row));
    }
}

void TfrmImportSPL::SelectionChanged()
{
    // Only a selection of two or more rows switches to "Selected"; one row or none switches back
    // to "All".
    if (listvMain->selectedItems().size() > 1)
        rbtnSelect->setChecked(true);
    else
        rbtnAll->setChecked(true);
    UpdateChoice();
}

void TfrmImportSPL::UpdateChoice()
{
    // "Selected" is available only while something is selected; if it loses its enabled state
    // while checked, "All" takes over.
    rbtnSelect->setEnabled(!listvMain->selectedItems().isEmpty());
    if (!rbtnSelect->isEnabled() && !rbtnAll->isChecked())
        rbtnAll->setChecked(true);
}

std::vector<int> TfrmImportSPL::ChosenEntries() const
{
    std::vector<int> entries;
    std::vector<bool> selected;
    for (int i = 0; i < listvMain->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = listvMain->topLevelItem(i);
        // Entries and their selected flags are gathered in the rows' current order, so a sort
        // changes the order of the import.
        entries.push_back(row->data(0, kEntryRole).toInt());
        selected.push_back(row->isSelected());
    }
    return ChosenPublishEntries(entries, selected, rbtnSelect->isChecked());
}

void TfrmImportSPL::Import()
{
    // The tree additions go to this window's parent, which outlives the import.
    QObject* treeContext = parent() ? parent() : static_cast<QObject*>(this);
    TfrmPublishing progress(library_.FileName, library_.Title, ChosenEntries(), libraryFolder_, treeContext,
                            addToTree_, this);
    // Set only while the progress window runs, so Progress() returns null before and after.
    progress_ = &progress;
    int result = progress.exec();
    progress_ = nullptr;
    failure_ = progress.FailureText();
    // Any result other than Accepted ends this dialog as Rejected; the failure text is kept before
    // closing.
    done(result == QDialog::Accepted ? QDialog::Accepted : QDialog::Rejected);
}

bool ImportPublishLibrary(QWidget* parent, const std::filesystem::path& package,
                          const std::filesystem::path& libraryFolder, TPublishTreeAdd addToTree)
{
    TfrmImportSPL dialog(package, libraryFolder, std::move(addToTree), parent);
    std::string error;
    // An unreadable package shows the reader's reason, and the dialog is never shown.
    if (!dialog.Load(error)) {
        QMessageBox::warning(parent, dialog.windowTitle(), Text(error));
        return false;
    }
    bool imported = dialog.exec() == QDialog::Accepted;
    // The failure is shown only after both windows have closed.
    if (!dialog.FailureText().isEmpty())
        QMessageBox::warning(parent, dialog.windowTitle(), dialog.FailureText());
    return imported;
}
