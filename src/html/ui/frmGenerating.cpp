/*
 * Runs a gallery on a worker thread and shows its progress in a modal dialog. THTMLGenThread::run
 * calls THtmlGallery::Run and turns each status report into a Progress signal. The dialog starts
 * the thread on its first show, and both signals reach its slots through queued connections on the
 * dialog's thread. Cancel and the destructor stop the job and wait for it, so Succeeded and the
 * page list are read only after the worker has finished.
 */
#include "html/ui/frmGenerating.h"

#include "common/ui/ProgressLayout.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

THTMLGenThread::THTMLGenThread(const TSPIconList2& items, const THtmlGalleryOptions& options, QObject* parent)
    : QThread(parent), Gallery(items, options)
{
}

void THTMLGenThread::run()
{
    // Succeeded is written on the worker thread, and readers look at it only after finished has
    // arrived or wait() has returned.
    Succeeded = Gallery.Run([this](const THtmlGalleryStatus& status) {
        emit Progress(QString::fromStdString(status.Text), status.Done, status.Total);
    });
}

TfrmGenerating::TfrmGenerating(const TSPIconList2& items, const THtmlGalleryOptions& options, QWidget* parent)
    : QDialog(parent), job_(new THTMLGenThread(items, options, this))
{
    setWindowTitle("HTML Generating");
    setModal(true);
    auto widgets = BuildProgressLayout(this);
    lbStatus = widgets.Status;
    meter = widgets.Meter;
    btnCancel = widgets.Cancel;
    lbStatus->setTextFormat(Qt::PlainText);
    lbStatus->setMinimumWidth(320);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmGenerating::reject);
    // Queued, so ShowProgress touches the widgets on the dialog's thread even though the worker
    // emits.
    connect(job_, &THTMLGenThread::Progress, this, &TfrmGenerating::ShowProgress, Qt::QueuedConnection);
    connect(job_, &QThread::finished, this, &TfrmGenerating::JobEnded, Qt::QueuedConnection);
}

TfrmGenerating::~TfrmGenerating()
{
    // Cuts the dialog's connections first, so no slot of a dialog being torn down runs.
    job_->disconnect(this);
    job_->Gallery.RequestStop();
    // The thread has to end here, before QObject deletes job_ as a child of this dialog.
    job_->wait();
}

std::filesystem::path TfrmGenerating::FirstPage() const
{
    const auto& pages = job_->Gallery.PageFiles();
    return job_->Succeeded && !pages.empty() ? pages.front() : std::filesystem::path();
}

void TfrmGenerating::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // started_ keeps a second show from running a finished job again.
    if (!started_) {
        started_ = true;
        job_->start();
    }
}

void TfrmGenerating::ShowProgress(const QString& text, int done, int total)
{
    lbStatus->setText(text);
    // Done 3 of Total 7 gives 300 / 7 = 42 percent; qint64 keeps done * 100 from overflowing, and
    // Total 0 shows 100.
    meter->setValue(total > 0 ? int(qint64(done) * 100 / total) : 100);
    if (done >= total)
        btnCancel->setText("&Close");
}

void TfrmGenerating::JobEnded()
{
    // A failed job keeps the window open with the failure's text from the final report.
    if (job_->Succeeded)
        QDialog::accept();
    else
        adjustSize(); // the whole reason in view
}

void TfrmGenerating::reject()
{
    // A stopped job deletes what it wrote before it ends.
    job_->Gallery.RequestStop();
    // Blocks this thread until the worker finishes its current step and deletes what it wrote.
    job_->wait();
    QDialog::reject();
}
