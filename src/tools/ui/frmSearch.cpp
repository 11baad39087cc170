/*
 * Runs a TIconBatch on a worker QThread behind a modal progress dialog. The job reports steps
 * through a hand-over callback that queues them under lock_. TakeSteps drains that queue on the
 * dialog's thread, appends the icons to the target and refreshes the labels. When the thread ends,
 * Finished drains the rest, picks the counts to show, writes the summary, and either closes or
 * arms the close timer. The button, reject and the destructor all call RequestCancel, and
 * cancelled_ stops any further appending.
 */
#include "tools/ui/frmSearch.h"

#include "common/Error.h"
#include "icon/ui/BitmapImage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Side in pixels of both the preview label and the canvas the last icon is drawn on.
constexpr int kIconSide = 32;
}

TfrmSearch::TfrmSearch(std::unique_ptr<TIconBatch> batch, TQVIconList& target, QWidget* parent)
    : QDialog(parent), batch_(std::move(batch)), target_(target)
{
    setWindowTitle(QString::fromStdString(IconBatchCaption(batch_->Mode())));
    setModal(true);

    lbPath = new QLabel("Ready", this);
    lbPath->setTextFormat(Qt::PlainText);
    // A long path is cut rather than widening the window.
    lbPath->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lbPath->setMinimumWidth(360);
    auto* counts = new QGridLayout;
    const std::pair<const char*, QLabel**> countLabels[] = {
        {"Find directories:", &lbDirectories}, {"Find files:", &lbFiles}, {"Find icons:", &lbIcons}};
    int row = 0;
    // Each pair carries the address of a member pointer, so the loop fills lbDirectories, lbFiles
    // and lbIcons in turn.
    for (auto [caption, label] : countLabels) {
        *label = new QLabel(this);
        counts->addWidget(new QLabel(caption, this), row, 0);
        counts->addWidget(*label, row++, 1);
    }
    counts->setColumnStretch(1, 1);
    imgIcon = new QLabel(this);
    imgIcon->setFixedSize(kIconSide, kIconSide);
    // The preview spans the three count rows in column 2.
    counts->addWidget(imgIcon, 0, 2, 3, 1, Qt::AlignCenter);

    btnCancel = new QPushButton("&Close", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbPath);
    layout->addLayout(counts);
    layout->addLayout(buttons);

    // While busy, the button only asks the job to cancel and the window stays open until Finished.
    // Unlike reject, it does not set closeWhenDone_, so the summary stays on screen.
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        if (Busy()) {
            cancelled_ = true;
            batch_->RequestCancel();
        } else {
            QDialog::reject();
        }
    });
    // Only Finished starts this timer, and only for kImportFiles; it then accepts the dialog.
    closeTimer = new QTimer(this);
    closeTimer->setSingleShot(true);
    closeTimer->setInterval(kCloseDelayMs);
    connect(closeTimer, &QTimer::timeout, this, &QDialog::accept);
}

TfrmSearch::~TfrmSearch()
{
    // Disconnecting first keeps the finished signal from reaching Finished on an object being
    // destroyed. wait then blocks until Run has returned.
    if (worker_) {
        // The job hands steps over without waiting for this thread, so it ends by itself.
        worker_->disconnect(this);
        batch_->RequestCancel();
        worker_->wait();
    }
}

void TfrmSearch::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // started_ makes the job start only on the first show, even if the window is shown again.
    if (!started_) {
        started_ = true;
        Start();
    }
}

void TfrmSearch::Start()
{
    btnCancel->setText("&Cancel");
    // Runs on the worker thread. It builds a step owned by the dialog, copying the file and counts
    // and moving the icons out of the job's step.
    auto handOver = [this](TIconBatchStep& step) {
        auto taken = std::make_unique<TIconBatchStep>();
        taken->File = step.File;
        taken->Counts = step.Counts;
        taken->Icons.MoveAppend(step.Icons);
        bool wake;
        {
            std::lock_guard guard(lock_);
            wake = waiting_.empty(); // otherwise a call is on its way
            waiting_.push_back(std::move(taken));
        }
        // Only the push into an empty queue posts a call. Three steps queued before TakeSteps runs
        // lead to one call that takes all three.
        if (wake)
            QMetaObject::invokeMethod(this, &TfrmSearch::TakeSteps, Qt::QueuedConnection);
    };
    // Run's result goes to final_. error_ is handed to CatchAtEdge and is later read as a message
    // whenever it is not empty.
    worker_.reset(QThread::create([this, handOver] {
        CatchAtEdge(error_, [&] { final_ = batch_->Run(handOver); });
    }));
    // The QThread object belongs to the dialog's thread, so finished, emitted from the worker,
    // reaches Finished through the event queue.
    connect(worker_.get(), &QThread::finished, this, &TfrmSearch::Finished);
    worker_->start();
}

// The queue is swapped out under the lock and worked on without it, so the job is never held up by
// label updates. After a cancel, taken steps are dropped without being appended.
void TfrmSearch::TakeSteps()
{
    std::vector<std::unique_ptr<TIconBatchStep>> steps;
    {
        std::lock_guard guard(lock_);
        steps.swap(waiting_);
    }
    if (cancelled_ || steps.empty())
        return;
    bool gained = false;
    for (const auto& step : steps) {
        gained |= step->Icons.Count() > 0;
        target_.MoveAppend(step->Icons);
    }
    // Only the last step's path and counts are shown. The preview is redrawn only if some step
    // brought icons.
    const TIconBatchStep& last = *steps.back();
    shown_ = last.Counts;
    QString path = QString::fromStdString(last.File.string());
    // A walk of a folder shows its path with a leading space.
    lbPath->setText(batch_->Mode() == TIconBatch::kWalkFolder ? " " + path : path);
    ShowCounts(shown_);
    if (gained)
        ShowLastIcon();
}

void TfrmSearch::Finished()
{
    // wait makes sure Run has returned before final_ and error_ are read. Resetting worker_ makes
    // Busy() false from here on.
    worker_->wait();
    worker_.reset();
    // Drains steps queued before the thread ended. A TakeSteps call still posted will later find
    // the queue empty and return.
    TakeSteps();
    // A cancelled job reports what was appended here.
    if (!cancelled_ && error_.empty())
        shown_ = final_;
    // On cancel or error, the counts stay those of the last step appended here.
    ShowCounts(shown_);
    QFont bold = lbPath->font();
    bold.setBold(true);
    lbPath->setFont(bold);
    lbPath->setText(QString::fromStdString(IconBatchSummary(batch_->Mode(), shown_.Icons)));
    btnCancel->setText("&Close");
    if (!error_.empty())
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(error_));
    // After a reject during the job the window closes now. Otherwise, only the import-files mode
    // closes by itself, kCloseDelayMs later.
    if (closeWhenDone_)
        QDialog::reject();
    else if (batch_->Mode() == TIconBatch::kImportFiles)
        closeTimer->start();
}

// Escape or closing the window while busy cancels the job, and Finished then closes the window.
void TfrmSearch::reject()
{
    if (!Busy()) {
        QDialog::reject();
        return;
    }
    cancelled_ = true;
    closeWhenDone_ = true;
    batch_->RequestCancel();
}

void TfrmSearch::ShowCounts(const TIconBatchCounts& counts)
{
    lbDirectories->setText(QString::number(counts.Directories));
    lbFiles->setText(QString::number(counts.Files));
    lbIcons->setText(QString::number(counts.Icons));
}

void TfrmSearch::ShowLastIcon()
{
    // Clearing first means an empty target leaves the preview blank.
    imgIcon->clear();
    if (target_.Count() == 0)
        return;
    TBitmap canvas(kIconSide, kIconSide);
    int width = kIconSide, height = kIconSide, bitCount = 8;
    target_.Items(target_.Count() - 1)->Draw(canvas, {0, 0, kIconSide, kIconSide}, width, height, bitCount);
    imgIcon->setPixmap(QPixmap::fromImage(ToQImage(canvas)));
}

namespace {
// Answers shown_.Icons: the job's final count, or on cancel or error the count of the last step
// appended.
int ShowBatch(QWidget* parent, TQVIconList& target, std::unique_ptr<TIconBatch> batch)
{
    TfrmSearch window(std::move(batch), target, parent);
    window.exec();
    return window.IconsAppended();
}
}

int ExtractFromFolder(QWidget* parent, TQVIconList& target, const std::string& folder, bool includeSubfolders)
{
    return ShowBatch(parent, target, std::make_unique<TIconBatch>(folder, includeSubfolders));
}

int ExtractFromFiles(QWidget* parent, TQVIconList& target, std::vector<std::filesystem::path> files)
{
    return ShowBatch(parent, target, std::make_unique<TIconBatch>(std::move(files)));
}

int SearchIcons(QWidget* parent, TQVIconList& target, std::vector<std::filesystem::path> libraries,
                TIconFilter filter)
{
    return ShowBatch(parent, target, std::make_unique<TIconBatch>(std::move(libraries), std::move(filter)));
}
