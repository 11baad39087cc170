/*
 * Collects the gallery's options in a dialog and starts writing the gallery. The constructor fills
 * the controls from TConfig and the folder history, and UpdateOK enables "&OK" while a format is
 * chosen and the folder text is not blank. accept checks the input, records the folder, fills
 * THtmlGalleryOptions, runs TfrmGenerating modally and may open the first page through openUrl_.
 * The destructor saves the settings whether the dialog ended with OK or Cancel.
 */
#include "html/ui/frmHTML.h"

#include "app/Config.h"
#include "app/ui/frmDirectory.h"
#include "convert/ImageFormats.h"
#include "html/ui/frmGenerating.h"
#include "platform/XdgFolders.h"
#include "views/SPIconList2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The config section for every setting here; kHistoryPrefix is the key prefix of the folder
// history entries.
const char* const kSection = "HTMLGen";
const char* const kHistoryPrefix = "FolderHist";
// Allowed limits: picture sides from 16 to 128, columns and rows from 1 to 32.
constexpr int kMinSide = 16, kMaxSide = 128, kMaxCells = 32;

// The boxes take more than the allowed values, so that "&OK" can tell a wrong one.
QSpinBox* NumberBox(QWidget* parent, int maximum)
{
    auto* box = new QSpinBox(parent);
    box->setRange(0, maximum);
    return box;
}
}

TfrmHTML::TfrmHTML(TConfig& config, const TSPIconList2& items, const std::filesystem::path& libraryFile,
                   TUrlOpener openUrl, QWidget* parent)
    : QDialog(parent), config_(config), items_(items), libraryFile_(libraryFile), openUrl_(std::move(openUrl))
{
    setWindowTitle("HTML Generator");

    auto* range = new QGroupBox("Icons Range", this);
    // With 10 icons of which 3 are selected, the buttons read All (10), Selected (3) and Unselect
    // (7).
    const int all = items_.Count(), selected = items_.SelectedCount();
    rbtnAll = new QRadioButton(QString("All (%1)").arg(all), range);
    rbtnSelect = new QRadioButton(QString("Selected (%1)").arg(selected), range);
    rbtnUnselect = new QRadioButton(QString("Unselect (%1)").arg(all - selected), range);
    rbtnAll->setEnabled(all > 0);
    rbtnSelect->setEnabled(selected > 0);
    // Unselect is enabled only when some icons are selected but not all; with 10 of 10 selected
    // there are none left to pick.
    rbtnUnselect->setEnabled(selected > 0 && selected < all);
    (rbtnSelect->isEnabled() ? rbtnSelect : rbtnAll)->setChecked(true);
    auto* rangeLayout = new QHBoxLayout(range);
    for (QRadioButton* button : {rbtnAll, rbtnSelect, rbtnUnselect})
        rangeLayout->addWidget(button);

    combFormat = new QComboBox(this);
    // The stored extension is trimmed and compared without case; when none matches, the combo
    // stays on the first writable format.
    const QString storedFormat = QString::fromStdString(config_.GetString(kSection, "Format")).trimmed();
    for (const TISeeImageIO& format : ImageFormatTable()) {
        // Only formats with a Writer are listed, because every picture of the gallery has to be
        // written.
        if (!format.Writer)
            continue;
        QString extension = QString::fromStdString(format.Extension);
        // The item data holds the bare extension, which WriteSettings and accept read back.
        combFormat->addItem(QString("%1 (*.%2)").arg(QString::fromStdString(format.Description), extension), extension);
        if (extension.compare(storedFormat, Qt::CaseInsensitive) == 0)
            combFormat->setCurrentIndex(combFormat->count() - 1);
    }
    editWidth = NumberBox(this, 1024);
    editHeight = NumberBox(this, 1024);
    editCol = NumberBox(this, 1024);
    editRow = NumberBox(this, 1024);
    const std::pair<QSpinBox*, const char*> numbers[] = {
        {editWidth, "PixelWidth"}, {editHeight, "PixelHeight"}, {editCol, "Cols"}, {editRow, "Rows"}};
    for (auto [box, key] : numbers) {
        bool side = box == editWidth || box == editHeight;
        // Stored values are clamped on load, so a stored width of 200 opens as 128 and 0 columns
        // opens as 1.
        box->setValue(std::clamp(config_.GetInteger(kSection, key), side ? kMinSide : 1, side ? kMaxSide : kMaxCells));
    }
    editTitle = new QLineEdit(this);
    // A library at "/x/Tools.icl" gives the title "Tools"; decodeName turns the local file-name
    // bytes into a QString.
    editTitle->setText(libraryFile_.empty() ? "Untitled" : QFile::decodeName(libraryFile_.stem().c_str()));
    combFolder = new QComboBox(this);
    combFolder->setEditable(true);
    combFolder->setInsertPolicy(QComboBox::NoInsert);
    combFolder->setMinimumWidth(280);
    // The history's entries fill the combo in the same order, with the first entry as the current
    // folder.
    history_.Load(config_, kSection, kHistoryPrefix);
    // Galleries go to the user's pictures, not into the program's hidden home.
    if (history_.Entries().empty())
        history_.Put(XdgUserDir("PICTURES", "Pictures"));
    for (const std::string& folder : history_.Entries())
        combFolder->addItem(QString::fromStdString(folder));
    combFolder->setCurrentIndex(0);
    btnBrow = new QPushButton("&Browse...", this);
    ckView = new QCheckBox("&Launch web browser to view output when done", this);
    ckView->setChecked(config_.GetBool(kSection, "Viewwhendone"));

    auto* options = new QGridLayout;
    // Builds one row of "first X second", followed by a stretch.
    auto pair = [&](QSpinBox* first, QSpinBox* second) {
        auto* row = new QHBoxLayout;
        row->addWidget(first);
        row->addWidget(new QLabel("X", this));
        row->addWidget(second);
        row->addStretch();
        return row;
    };
    options->addWidget(new QLabel("Format:", this), 0, 0);
    options->addWidget(combFormat, 0, 1, 1, 2);
    options->addWidget(new QLabel("Pixel Size:", this), 1, 0);
    options->addLayout(pair(editWidth, editHeight), 1, 1, 1, 2);
    options->addWidget(new QLabel("Cols/Rows:", this), 2, 0);
    options->addLayout(pair(editCol, editRow), 2, 1, 1, 2);
    options->addWidget(new QLabel("Title:", this), 3, 0);
    options->addWidget(editTitle, 3, 1, 1, 2);
    options->addWidget(new QLabel("Folder:", this), 4, 0);
    options->addWidget(combFolder, 4, 1);
    options->addWidget(btnBrow, 4, 2);
    options->addWidget(ckView, 5, 0, 1, 3);

    auto* buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    btnOK->setDefault(true);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmHTML::accept);
    // Cancel skips the checks; the destructor still saves the settings.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(range);
    layout->addLayout(options);
    layout->addWidget(buttons);

    // Keeps "&OK" in step with the format choice and the typed folder.
    connect(combFormat, &QComboBox::currentIndexChanged, this, &TfrmHTML::UpdateOK);
    connect(combFolder, &QComboBox::editTextChanged, this, &TfrmHTML::UpdateOK);
    // The dialog starts from the typed folder; ChooseFolder runs only when ExecuteSelectDirectory
    // returns true.
    connect(btnBrow, &QPushButton::clicked, this, [this] {
        QString folder = combFolder->currentText().trimmed();
        if (ExecuteSelectDirectory(this, folder))
            ChooseFolder(folder);
    });
    UpdateOK();
}

// Runs on both OK and Cancel, so out-of-range values are saved too; the next load clamps them.
TfrmHTML::~TfrmHTML() { WriteSettings(); }

void TfrmHTML::UpdateOK()
{
    btnOK->setEnabled(combFormat->currentIndex() >= 0 && !combFolder->currentText().trimmed().isEmpty());
}

void TfrmHTML::ChooseFolder(const QString& folder)
{
    // Put reports a folder that was not listed yet, which the combo then mirrors: with kLimit
    // entries already shown, the last one goes and the new folder goes to the top.
    if (history_.Put(folder.toStdString())) {
        if (combFolder->count() >= static_cast<int>(TFolderHistory::kLimit))
            combFolder->removeItem(combFolder->count() - 1);
        combFolder->insertItem(0, folder);
    }
    // findText finds the folder either at the top or at the place it already had.
    combFolder->setCurrentIndex(combFolder->findText(folder));
}

void TfrmHTML::WriteSettings()
{
    // Saves the extension from the item data, not the shown description.
    config_.SetString(kSection, "Format", combFormat->currentData().toString().toStdString());
    config_.SetInteger(kSection, "PixelWidth", editWidth->value());
    config_.SetInteger(kSection, "PixelHeight", editHeight->value());
    config_.SetInteger(kSection, "Cols", editCol->value());
    config_.SetInteger(kSection, "Rows", editRow->value());
    config_.SetBool(kSection, "Viewwhendone", ckView->isChecked());
    history_.Save(config_, kSection, kHistoryPrefix);
}

void TfrmHTML::accept()
{
    // accept is a public slot and can be called by code other than the enabled button, so the same
    // condition is checked again.
    if (!btnOK->isEnabled())
        return;
    if (editTitle->text().trimmed().isEmpty()) {
        QMessageBox::warning(this, windowTitle(), "You must enter title for the page");
        return;
    }
    // Bounds are inclusive: a width of 16 passes and 15 fails, and 0 columns fails.
    auto inside = [](const QSpinBox* box, int low, int high) { return box->value() >= low && box->value() <= high; };
    if (!inside(editWidth, kMinSide, kMaxSide) || !inside(editHeight, kMinSide, kMaxSide) ||
        !inside(editCol, 1, kMaxCells) || !inside(editRow, 1, kMaxCells)) {
        QMessageBox::warning(this, windowTitle(), "The specified value lies outside of the acceptable range");
        return;
    }
    const std::string extension = combFormat->currentData().toString().toStdString();
    // FindImageFormat checks the extension again, so a format without a Writer cannot reach the
    // gallery.
    if (const TISeeImageIO* format = FindImageFormat(extension); !format || !format->Writer) {
        QMessageBox::warning(this, windowTitle(), "Save not support this format");
        return;
    }
    // A folder typed in is remembered as one chosen by "&Browse..." is.
    const QString folder = combFolder->currentText().trimmed();
    // Recorded before the run, so the folder stays in the history even if the gallery fails.
    ChooseFolder(folder);
    THtmlGalleryOptions options;
    options.Range = rbtnSelect->isChecked() ? hrSelected : rbtnUnselect->isChecked() ? hrUnselected : hrAll;
    // encodeName gives the local 8-bit file-name bytes that the path is built from.
    options.Folder = QFile::encodeName(folder).toStdString();
    options.Width = editWidth->value();
    options.Height = editHeight->value();
    options.Columns = editCol->value();
    options.Rows = editRow->value();
    options.LibraryFile = libraryFile_;
    options.Title = editTitle->text().trimmed().toStdString();
    options.Extension = extension;
    // Created on the stack: exec blocks until it closes, and its destructor stops and waits for
    // the job.
    TfrmGenerating progress(items_, options, this);
    progress.exec();
    // The browser is opened only for a gallery that was written, with the option ticked, a first
    // page known and an opener given.
    if (progress.Succeeded() && ckView->isChecked() && !progress.FirstPage().empty() && openUrl_)
        // A folder typed relative to the working folder would give a URL the browser cannot place.
        openUrl_(QUrl::fromLocalFile(QFile::decodeName(std::filesystem::absolute(progress.FirstPage()).c_str())));
    // The generator closes after any run, successful or not.
    QDialog::accept();
}

void ShowHtmlGenerator(QWidget* parent, TConfig& config, const TSPIconList2& items,
                       const std::filesystem::path& libraryFile, TfrmHTML::TUrlOpener openUrl)
{
    // Runs modally; the settings are written when the dialog is destroyed on return.
    TfrmHTML dialog(config, items, libraryFile, std::move(openUrl), parent);
    dialog.exec();
}
