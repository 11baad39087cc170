/*
 * Builds the export dialog from the export formats of its own TIconIO, fills the range, size,
 * format and target controls, and restores the target folder and format from the saved history;
 * the destructor writes them back. The chosen format decides whether the target box holds a folder
 * or an ICL file name: FormatChosen swaps the two strings and UpdateControls enables the controls
 * that fit. Export reads the choices and checks the format and target. RunExport then runs the
 * exporter on a QThread while a local event loop feeds its step counters into a progress dialog,
 * and reject is ignored meanwhile. On success the folder joins the history.
 */
#include "tools/ui/frmExport.h"

#include "app/Config.h"
#include "app/ui/frmDirectory.h"
#include "common/Text.h"
#include "convert/IconExport_Imagefile.h"
#include "convert/ui/FileFilter.h"
#include "tools/ui/frmPlugInOpt.h"

#include <QButtonGroup>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <system_error>

namespace {
// Same order as SizeButtons[1] to [8]; Export reads entry i - 1 for button i.
constexpr int kSquareSizes[] = {16, 24, 32, 48, 64, 80, 96, 128};
// An export that ends sooner shows no progress bar.
constexpr int kProgressDelayMs = 500;

// Paths go through Qt's local 8-bit file name encoding in both directions.
QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string ToPath(const QString& text) { return QFile::encodeName(text).toStdString(); }

// Picks the options dialog kind from the exporter's concrete type; any exporter that is neither
// PBM nor TIFF gets the JPEG options.
int OptionsKind(const TIconExport& exporter)
{
    if (dynamic_cast<const TIconExport_Pbm*>(&exporter))
        return TfrmPlugInOpt::kPnm;
    if (dynamic_cast<const TIconExport_Tiff*>(&exporter))
        return TfrmPlugInOpt::kTiff;
    return TfrmPlugInOpt::kJpeg;
}
}

TfrmExport::TfrmExport(TConfig& config, TSPIconList2& items, const std::string& prefix, QWidget* parent)
    : QDialog(parent), config_(config), items_(items), prefix_(prefix)
{
    setModal(true);
    io_.Initialize(config_.FileName());
    formats_ = ExportFormatList(io_);
    // Each exporter with options gets a callback that shows the graphics options dialog over this
    // dialog; the callback captures this.
    for (TIconExport* exporter : formats_)
        if (auto* withOption = dynamic_cast<TIconExport_WithOption*>(exporter))
            withOption->OptionsDialog = [this](TIconExport& owner, int& value) {
                return ExecuteGraphicsOptions(this, OptionsKind(owner), value);
            };

    auto* range = new QGroupBox("Icons Range", this);
    // For example, 10 icons with 3 selected give "All (10)", "Selected (3)" and "Unselect (7)".
    // Unselect is enabled only when some, but not all, icons are selected.
    int count = items_.Count(), selected = items_.SelectedCount();
    RangeAll = new QRadioButton(QString("All (%1)").arg(count), range);
    RangeSelected = new QRadioButton(QString("Selected (%1)").arg(selected), range);
    // With nothing selected there is nothing to leave out either.
    RangeUnselected = new QRadioButton(QString("Unselect (%1)").arg(selected > 0 ? count - selected : 0), range);
    RangeAll->setEnabled(count > 0);
    RangeSelected->setEnabled(selected > 0);
    RangeUnselected->setEnabled(selected > 0 && selected < count);
    (RangeSelected->isEnabled() ? RangeSelected : RangeAll)->setChecked(true);
    auto* rangeLayout = new QVBoxLayout(range);
    for (QRadioButton* button : {RangeAll, RangeSelected, RangeUnselected})
        rangeLayout->addWidget(button);

    auto* size = new QGroupBox("Target Size", this);
    auto* sizeLayout = new QGridLayout(size);
    SizeButtons.push_back(new QRadioButton("All Pages", size));
    for (int side : kSquareSizes)
        SizeButtons.push_back(new QRadioButton(QString("%1x%1").arg(side), size));
    SizeButtons.push_back(new QRadioButton("Custom", size));
    // Every button but "Custom" goes into two columns, each spanning three grid columns to line up
    // over the width, X and height row. With 10 buttons, the first 9 fill rows 0 to 4, "Custom"
    // takes row 5 and the boxes take row 6.
    for (std::size_t i = 0; i + 1 < SizeButtons.size(); ++i)
        sizeLayout->addWidget(SizeButtons[i], int(i / 2), int(i % 2) * 3, 1, 3);
    int customRow = int(SizeButtons.size() / 2);
    CustomWidth = new QSpinBox(size);
    CustomHeight = new QSpinBox(size);
    for (QSpinBox* spin : {CustomWidth, CustomHeight}) {
        spin->setRange(16, 128);
        spin->setValue(32);
    }
    CustomX = new QLabel("X", size);
    sizeLayout->addWidget(SizeButtons.back(), customRow, 0, 1, 3);
    sizeLayout->addWidget(CustomWidth, customRow + 1, 0);
    sizeLayout->addWidget(CustomX, customRow + 1, 1, Qt::AlignCenter);
    sizeLayout->addWidget(CustomHeight, customRow + 1, 2);
    SizeButtons.front()->setChecked(true);

    FormatGroup = new QGroupBox(this);
    Formats = new QButtonGroup(this);
    auto* formatLayout = new QGridLayout(FormatGroup);
    for (std::size_t i = 0; i < formats_.size(); ++i) {
        auto* button = new QRadioButton(QString::fromStdString(ExportFormatCaption(*formats_[i])), FormatGroup);
        Formats->addButton(button, int(i));
        // rows is the count halved and rounded up, and buttons fill the first column downwards
        // before the second: with 5 formats, ids 0 to 2 go left and ids 3 and 4 go right.
        int rows = int(formats_.size() + 1) / 2;
        formatLayout->addWidget(button, int(i) % rows, int(i) / rows);
    }
    SettingsButton = new QPushButton("Format &Settings...", this);
    SettingsButton->setAutoDefault(false);

    TargetGroup = new QGroupBox(this);
    TargetEdit = new QLineEdit(TargetGroup);
    BrowseButton = new QToolButton(TargetGroup);
    BrowseButton->setText("...");
    History = new QListWidget(TargetGroup);
    History->setMaximumHeight(110);
    auto* targetLayout = new QGridLayout(TargetGroup);
    targetLayout->addWidget(TargetEdit, 0, 0);
    targetLayout->addWidget(BrowseButton, 0, 1);
    targetLayout->addWidget(History, 1, 0, 1, 2);

    OkButton = new QPushButton("&OK", this);
    OkButton->setDefault(true);
    CancelButton = new QPushButton("&Cancel", this);
    CancelButton->setAutoDefault(false);

    auto* left = new QVBoxLayout;
    left->addWidget(range);
    left->addWidget(size);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(FormatGroup);
    auto* settingsRow = new QHBoxLayout;
    settingsRow->addStretch();
    settingsRow->addWidget(SettingsButton);
    right->addLayout(settingsRow);
    right->addWidget(TargetGroup);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    // The history, and the folder to start at: the last one, the newest of the
    // history, or the current folder.
    history_.Load(config_);
    for (const std::string& folder : history_.Folders)
        History->addItem(FromPath(folder));
    // Order of preference: the last folder used, then the newest history entry selected in the
    // list, then the current folder.
    if (!history_.LastFolder.empty()) {
        targetFolder_ = history_.LastFolder;
    } else if (!history_.Folders.empty()) {
        targetFolder_ = history_.Folders.front();
        History->setCurrentRow(0);
    } else {
        std::error_code error;
        // The error_code form gives an empty path instead of throwing when the current folder
        // cannot be read.
        targetFolder_ = std::filesystem::current_path(error).string();
    }
    TargetEdit->setText(FromPath(targetFolder_));
    if (!formats_.empty()) {
        // A saved format id outside the list falls back to the first format. FormatChosen is
        // called by hand because the idToggled connection is made only below.
        int chosen = history_.FormatId >= 0 && std::size_t(history_.FormatId) < formats_.size() ? history_.FormatId : 0;
        Formats->button(chosen)->setChecked(true);
        FormatChosen();
    }
    setWindowTitle(QString("Icon export - %1").arg(QString::fromStdString(Trimmed(prefix_))));

    connect(Formats, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            FormatChosen();
    });
    for (QRadioButton* button : SizeButtons)
        connect(button, &QRadioButton::toggled, this, &TfrmExport::UpdateControls);
    connect(SettingsButton, &QPushButton::clicked, this, [this] {
        // Only exporters flagged kHasOptions are configured; a non-empty LastError afterwards is
        // shown as a warning.
        if (TIconExport* exporter = ChosenFormat(); exporter && (exporter->Flags & TIconExport::kHasOptions)) {
            exporter->Configure();
            if (!exporter->LastError.empty())
                QMessageBox::warning(this, windowTitle(), QString::fromStdString(exporter->LastError));
        }
    });
    connect(History, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { TargetEdit->setText(item->text().trimmed()); });
    connect(BrowseButton, &QToolButton::clicked, this, &TfrmExport::Browse);
    connect(OkButton, &QPushButton::clicked, this, &TfrmExport::Export);
    connect(CancelButton, &QPushButton::clicked, this, &TfrmExport::reject);
    UpdateControls();
}

// Saves the target folder and format; checkedId is -1 with no format checked, and that is stored
// as 0.
TfrmExport::~TfrmExport()
{
    history_.LastFolder = targetFolder_;
    history_.FormatId = std::max(Formats->checkedId(), 0);
    history_.Save(config_);
}

TIconExport* TfrmExport::ChosenFormat() const
{
    int id = Formats->checkedId();
    // Returns null for no checked button or an id outside the format list.
    return id >= 0 && std::size_t(id) < formats_.size() ? formats_[std::size_t(id)] : nullptr;
}

bool TfrmExport::IclChosen() const
{
    TIconExport* exporter = ChosenFormat();
    // The ICL case is the exporter that io_ returns for "ICL".
    return exporter && exporter == io_.FindExporter("ICL");
}

void TfrmExport::FormatChosen()
{
    // The folder and the library's file name are kept apart: the box shows the one of
    // the chosen format, keeping what was typed for the other.
    bool icl = IclChosen();
    // On a switch, the box's text goes to the string of the format being left, and the box shows
    // the other one. Going from a folder format to ICL the first time stores the folder and shows
    // an empty name. showingIcl_ starts false, to match the folder shown by the constructor.
    if (icl != showingIcl_) {
        (showingIcl_ ? iclFile_ : targetFolder_) = ToPath(TargetEdit->text());
        TargetEdit->setText(FromPath(icl ? iclFile_ : targetFolder_));
        showingIcl_ = icl;
    }
    UpdateControls();
}

void TfrmExport::UpdateControls()
{
    TIconExport* exporter = ChosenFormat();
    FormatGroup->setTitle(
        QString("Target Formats [%1]").arg(exporter ? QString::fromStdString(exporter->Extension) : QString()));
    bool icl = IclChosen();
    TargetGroup->setTitle(icl ? "Input ICL file name" : "Target folder");
    History->setEnabled(!icl);
    for (QRadioButton* button : SizeButtons)
        button->setEnabled(!icl);
    // The custom size inputs are enabled only for a non-ICL format with "Custom" checked.
    bool custom = !icl && SizeButtons.back()->isChecked();
    for (QWidget* input : std::initializer_list<QWidget*>{CustomWidth, CustomHeight, CustomX})
        input->setEnabled(custom);
    SettingsButton->setEnabled(exporter && (exporter->Flags & TIconExport::kHasOptions));
}

void TfrmExport::Browse()
{
    if (IclChosen()) {
        QFileDialog dialog(this, "Save As");
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(QtFilter("Icon Library (*.ICL)|*.icl"));
        dialog.setDefaultSuffix("icl");
        // A name already typed is preselected in the file dialog.
        if (!TargetEdit->text().trimmed().isEmpty())
            dialog.selectFile(TargetEdit->text().trimmed());
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        iclFile_ = ToPath(dialog.selectedFiles().first());
        TargetEdit->setText(FromPath(iclFile_));
        return;
    }
    QString folder = FromPath(targetFolder_);
    if (!TargetEdit->text().trimmed().isEmpty())
        folder = TargetEdit->text().trimmed();
    // folder gives the dialog its start and receives the choice, which reaches the box only when
    // the selection is confirmed.
    if (ExecuteSelectDirectory(this, folder))
        TargetEdit->setText(folder);
}

void TfrmExport::Tell(const QString& text, bool error)
{
    if (error)
        QMessageBox::warning(this, windowTitle(), text);
    else
        QMessageBox::information(this, windowTitle(), text);
}

void TfrmExport::Export()
{
    TExportRange range = RangeSelected->isChecked()     ? TExportRange::Selected
                         : RangeUnselected->isChecked() ? TExportRange::Unselected
                                                        : TExportRange::All;
    // Only "All Pages" asks for every size; width and height then stay 0.
    bool oneSize = !SizeButtons.front()->isChecked();
    int width = 0, height = 0;
    if (SizeButtons.back()->isChecked()) {
        width = CustomWidth->value();
        height = CustomHeight->value();
    } else {
        // Button i stands for kSquareSizes[i - 1]; for example "48x48" is SizeButtons[4], and
        // kSquareSizes[3] is 48.
        for (std::size_t i = 1; i + 1 < SizeButtons.size(); ++i)
            if (SizeButtons[i]->isChecked())
                width = height = kSquareSizes[i - 1];
    }
    TIconExport* exporter = ChosenFormat();
    // A missing format or target, or a failed export, shows the message and closes the dialog.
    if (!exporter) {
        Tell("You must select a target format", true);
        reject();
        return;
    }
    bool icl = IclChosen();
    std::string target = Trimmed(ToPath(TargetEdit->text()));
    if (target.empty()) {
        Tell(icl ? "You must input target file name" : "You must input a target folder", true);
        reject();
        return;
    }
    std::filesystem::path folder;
    std::string text = prefix_;
    // For ICL the file name is passed as the text in place of the prefix, ForceFolders is given
    // its parent folder, and folder stays empty.
    if (icl) {
        iclFile_ = target;
        text = target;
        ForceFolders(std::filesystem::path(target).parent_path());
    } else {
        targetFolder_ = target;
        folder = target;
    }
    std::vector<int> indexes = ExportIndexes(items_, range);
    int count = 0;
    if (!RunExport(*exporter, indexes, oneSize, width, height, folder, text, count)) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(exporter->LastError));
        reject();
        return;
    }
    // Only folder targets go into the history; the list is then rebuilt from history_.Folders.
    if (!icl) {
        history_.Add(targetFolder_);
        History->clear();
        for (const std::string& entry : history_.Folders)
            History->addItem(FromPath(entry));
    }
    Tell(QString("Export %1 icons successuflly").arg(count), false);
    accept();
}

bool TfrmExport::RunExport(TIconExport& exporter, const std::vector<int>& indexes, bool oneSize, int width, int height,
                           const std::filesystem::path& folder, const std::string& text, int& count)
{
    // exported and count are written by the worker and read here only after wait().
    bool exported = false;
    const TQVIconList& list = *items_.IconList();
    // The counters are reset before the thread starts, so the bar shows nothing from a previous
    // run.
    exporter.StepsDone = 0;
    exporter.StepsTotal = 0;
    std::unique_ptr<QThread> worker(QThread::create(
        [&] { exported = exporter.Export(list, indexes, oneSize, width, height, folder, text, count); }));
    // The choices stay as they are while the worker reads them (not the dialog itself:
    // that would grey out the progress window too).
    const QList<QWidget*> inputs = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* input : inputs)
        input->setEnabled(false);
    // An empty cancel text gives no cancel button. A 0 to 0 range shows a busy bar until the
    // worker sets a total.
    QProgressDialog progress("Exporting icons...", QString(), 0, 0, this);
    progress.setWindowTitle(windowTitle());
    progress.setMinimumDuration(kProgressDelayMs);
    // Neither is done automatically, so reaching the maximum does not hide or reset the bar while
    // the loop still runs.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    QTimer tick;
    tick.setInterval(100);
    // Every 100 ms the maximum follows StepsTotal and the value is clamped to it: with a total of
    // 40 and 42 steps done, the bar shows 40.
    connect(&tick, &QTimer::timeout, &progress, [&] {
        int total = exporter.StepsTotal;
        if (progress.maximum() != total)
            progress.setMaximum(total);
        progress.setValue(total > 0 ? std::min(exporter.StepsDone.load(), total) : 0);
    });
    QEventLoop loop;
    // Connected before start, so a quick finish still reaches the loop. The loop keeps the window
    // responsive, and wait() then joins the thread.
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    // While set, reject ignores Cancel, Escape and closing the window.
    exporting_ = true;
    worker->start();
    tick.start();
    loop.exec();
    worker->wait();
    exporting_ = false;
    for (QWidget* input : inputs)
        input->setEnabled(true);
    return exported;
}

// Ignored while exporting_ is set, because the worker still reads the dialog's exporter and
// choices.
void TfrmExport::reject()
{
    if (!exporting_)
        QDialog::reject();
}

void ExecuteExport(QWidget* parent, TConfig& config, TSPIconList2& items, const std::string& prefix)
{
    TfrmExport dialog(config, items, prefix, parent);
    dialog.exec();
}
