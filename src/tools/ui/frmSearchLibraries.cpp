/*
 * Builds the dialog that walks a folder for icon libraries and adds them to a chosen folder of a
 * library tree. The destination folders come in as folderPaths_, shown indented by depth, and each
 * combo item stores its index. Search builds a TLibrarySearch and runs it on a worker QThread,
 * which writes counts_. The search gets tree hooks that run tree_ on the dialog's thread through
 * blocking queued calls, and progress hooks that post folder and count updates. While it runs, the
 * inputs are disabled and Close turns into Stop. Finished tears the worker down, shrinks the
 * window and shows the summary.
 */
#include "tools/ui/frmSearchLibraries.h"

#include "app/Config.h"
#include "app/ui/frmDirectory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char* const kSection = "SearchICL";
const char* const kIncludeSub = "IncludeSub";
}

TfrmSearchLibraries::TfrmSearchLibraries(TConfig& config, std::vector<TLibFolderPath> folderPaths,
                                         TLibraryTreeHooks tree, QWidget* parent)
    : QDialog(parent), config_(config), folderPaths_(std::move(folderPaths)), tree_(std::move(tree))
{
    setWindowTitle("Search Icon Libraries from Local Computer");
    setModal(true);

    auto* searchIn = new QGroupBox("Search in ", this);
    editSearchIn = new QLineEdit(searchIn);
    editSearchIn->setMinimumWidth(280);
    btnBrowse = new QToolButton(searchIn);
    btnBrowse->setText("...");
    cbAddTo = new QComboBox(searchIn);
    QIcon folderImage = style()->standardIcon(QStyle::SP_DirIcon);
    for (std::size_t i = 0; i < folderPaths_.size(); ++i) {
        const TLibFolderPath& folder = folderPaths_[i];
        // The text is indented four spaces per depth, so depth 2 gives 8 spaces. The item data is
        // the index into folderPaths_, so the indented text is never parsed back.
        cbAddTo->addItem(folderImage, QString(folder.Depth * 4, ' ') + QString::fromStdString(folder.Name), int(i));
    }
    chkIncludeSub = new QCheckBox("Include sub-directories", searchIn);
    chkIncludeSub->setChecked(config_.GetBool(kSection, kIncludeSub));
    auto* inputs = new QGridLayout(searchIn);
    inputs->addWidget(new QLabel("Search in: ", searchIn), 0, 0);
    inputs->addWidget(editSearchIn, 0, 1);
    inputs->addWidget(btnBrowse, 0, 2);
    inputs->addWidget(new QLabel("Add to: ", searchIn), 1, 0);
    inputs->addWidget(cbAddTo, 1, 1, 1, 2);
    inputs->addWidget(chkIncludeSub, 2, 1, 1, 2);

    progressArea = new QWidget(this);
    lbPath = new QLabel(progressArea);
    lbPath->setAlignment(Qt::AlignCenter);
    lbPath->setTextFormat(Qt::PlainText);
    // A long path is cut in its middle rather than widening the window.
    lbPath->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* counts = new QGridLayout;
    const std::pair<const char*, QLabel**> countLabels[] = {
        {"Find icon libraries: ", &lbFound}, {"Aready in folder:", &lbListed}, {"Add to folder: ", &lbAdded}};
    int row = 0;
    for (auto [caption, label] : countLabels) {
        *label = new QLabel(progressArea);
        counts->addWidget(new QLabel(caption, progressArea), row, 0);
        counts->addWidget(*label, row++, 1);
    }
    counts->setColumnStretch(1, 1);
    auto* progress = new QVBoxLayout(progressArea);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->addWidget(lbPath);
    progress->addLayout(counts);
    // Hidden until a search starts, and hidden again in Finished.
    progressArea->hide();

    btnSearch = new QPushButton("&Search", this);
    btnSearch->setDefault(true);
    btnClose = new QPushButton("&Close", this);
    btnClose->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSearch);
    buttons->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    // The window grows to show the progress and shrinks again when it is hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(searchIn);
    layout->addWidget(progressArea);
    layout->addLayout(buttons);

    // One message box is reused for each search's summary. open() shows it window-modal and
    // returns at once.
    summaryBox = new QMessageBox(QMessageBox::Information, windowTitle(), QString(), QMessageBox::Ok, this);

    // Both signals re-evaluate whether Search may be pressed.
    connect(editSearchIn, &QLineEdit::textChanged, this, &TfrmSearchLibraries::UpdateInputs);
    connect(cbAddTo, &QComboBox::currentIndexChanged, this, &TfrmSearchLibraries::UpdateInputs);
    connect(btnBrowse, &QToolButton::clicked, this, [this] {
        QString folder = editSearchIn->text().trimmed();
        if (ExecuteSelectDirectory(this, folder))
            editSearchIn->setText(folder);
    });
    connect(btnSearch, &QPushButton::clicked, this, &TfrmSearchLibraries::Search);
    // While searching, the button only asks the walk to stop and the dialog stays open. Unlike
    // reject, it leaves closeWhenDone_ clear, so the summary appears.
    connect(btnClose, &QPushButton::clicked, this, [this] {
        if (Searching())
            search_->RequestStop();
        else
            QDialog::reject();
    });
    UpdateInputs();
}

TfrmSearchLibraries::~TfrmSearchLibraries()
{
    // Each 20 ms wait that times out delivers the meta-calls posted to this dialog, so a pending
    // IsListed or AddToFolder completes and the walk can reach the stop. A plain wait could block
    // forever. The setting is saved after the thread is gone.
    if (worker_) {
        worker_->disconnect(this);
        search_->RequestStop();
        // The walk may be waiting for this thread to answer for the tree.
        while (!worker_->wait(QDeadlineTimer(20)))
            QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    config_.SetBool(kSection, kIncludeSub, chkIncludeSub->isChecked());
}

void TfrmSearchLibraries::UpdateInputs()
{
    bool idle = !Searching();
    for (QWidget* input : std::initializer_list<QWidget*>{editSearchIn, btnBrowse, cbAddTo, chkIncludeSub})
        input->setEnabled(idle);
    // With no destination folders, cbAddTo's index is -1 and Search stays disabled.
    btnSearch->setEnabled(idle && !editSearchIn->text().trimmed().isEmpty() && cbAddTo->currentIndex() >= 0);
}

void TfrmSearchLibraries::Search()
{
    // Refuses a blank folder, a missing destination, or a search already running.
    if (!btnSearch->isEnabled())
        return;
    counts_ = {};
    for (QLabel* label : {lbPath, lbFound, lbListed, lbAdded})
        label->clear();
    lbPath->setToolTip({});
    closeWhenDone_ = false;
    // The tree belongs to this thread: the walk waits for its answers here.
    TLibraryTreeHooks onThisThread{
        [this](const std::filesystem::path& file) {
            bool listed = false;
            // With a blocking queued call, the worker waits until the lambda has run on the
            // dialog's thread, so capturing listed and file by reference stays valid.
            QMetaObject::invokeMethod(this, [&] { listed = tree_.IsListed(file); }, Qt::BlockingQueuedConnection);
            return listed;
        },
        [this](const std::filesystem::path& file, const std::string& folderPath) {
            QMetaObject::invokeMethod(this, [&] { tree_.AddToFolder(file, folderPath); },
                                      Qt::BlockingQueuedConnection);
        }};
    TLibrarySearchProgress progress{
        [this](const std::filesystem::path& folder) {
            // decodeName turns the native path into a QString. The text is posted by value because
            // the path it came from may be gone before the call runs.
            QString text = QFile::decodeName(folder.c_str());
            QMetaObject::invokeMethod(this, [this, text] { ShowFolder(text); }, Qt::QueuedConnection);
        },
        [this](const TLibrarySearchCounts& counts) {
            QMetaObject::invokeMethod(this, [this, counts] { ShowCounts(counts); }, Qt::QueuedConnection);
        }};
    // The folder text goes through encodeName to native form. The destination path is looked up
    // through the index stored in the chosen item.
    search_ = std::make_unique<TLibrarySearch>(QFile::encodeName(editSearchIn->text()).toStdString(),
                                               chkIncludeSub->isChecked(),
                                               folderPaths_[std::size_t(cbAddTo->currentData().toInt())].Path,
                                               onThisThread, progress);
    progressArea->show();
    layout()->activate(); // grow now rather than a frame later
    btnClose->setText("&Stop");
    UpdateInputs();
    // counts_ is written on the worker and read in Finished only after wait.
    worker_.reset(QThread::create([this] { counts_ = search_->Run(); }));
    connect(worker_.get(), &QThread::finished, this, &TfrmSearchLibraries::Finished);
    worker_->start();
}

void TfrmSearchLibraries::Finished()
{
    // search_ is reset only after the thread has ended, since Run uses it until it returns.
    worker_->wait();
    worker_.reset();
    search_.reset();
    progressArea->hide();
    layout()->activate();
    btnClose->setText("&Close");
    UpdateInputs();
    ShowCounts(counts_);
    summaryBox->setText(QString::fromStdString(LibrarySearchSummary(counts_)));
    // A reject while searching closes the dialog without the summary. Otherwise the summary opens
    // over the dialog.
    if (closeWhenDone_)
        QDialog::reject();
    else
        summaryBox->open();
}

// Escape or closing the window while searching stops the walk, and Finished then closes the
// dialog.
void TfrmSearchLibraries::reject()
{
    if (!Searching()) {
        QDialog::reject();
        return;
    }
    closeWhenDone_ = true;
    search_->RequestStop();
}

void TfrmSearchLibraries::ShowFolder(const QString& folder)
{
    lbPath->setToolTip(folder);
    // The path is elided in its middle to the label's current width, at least 1 pixel, while the
    // tooltip keeps the full path.
    lbPath->setText(lbPath->fontMetrics().elidedText(folder, Qt::ElideMiddle, std::max(lbPath->width(), 1)));
}

void TfrmSearchLibraries::ShowCounts(const TLibrarySearchCounts& counts)
{
    lbFound->setText(QString::number(counts.Found));
    lbListed->setText(QString::number(counts.AlreadyListed));
    lbAdded->setText(QString::number(counts.Added));
}

// Nothing is returned: libraries reach the tree only through the AddToFolder hook while the dialog
// runs.
void ExecuteSearchLibraries(QWidget* parent, TConfig& config, std::vector<TLibFolderPath> folderPaths,
                            TLibraryTreeHooks tree)
{
    TfrmSearchLibraries dialog(config, std::move(folderPaths), std::move(tree), parent);
    dialog.exec();
}
