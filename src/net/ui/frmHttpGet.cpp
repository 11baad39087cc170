/*
 * Runs one download on a worker thread behind a small progress dialog. The thread owns the HTTP
 * client and turns its progress callback into a Qt signal. The dialog starts the thread when first
 * shown, shows percentages, and closes when the thread finishes unless it was asked to stay open
 * after success. Cancelling the dialog and destroying it both cancel the client and wait for the
 * thread.
 */
#include "net/ui/frmHttpGet.h"

#include "app/Config.h"
#include "common/ui/ProgressLayout.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

THttpGetThread::THttpGetThread(std::string url, std::filesystem::path target, QObject* parent)
    : QThread(parent), url_(std::move(url)), target_(std::move(target))
{
    // The callback runs on the worker thread; the signal reaches the dialog through a queued
    // connection, because the thread object lives in the dialog's thread.
    Client.OnProgress = [this](std::int64_t received, std::int64_t expected) { emit Progress(received, expected); };
}

// Succeeded is written here and read only after the finished signal.
void THttpGetThread::run() { Succeeded = Client.Get(url_, target_); }

// The thread is a child of the dialog, so Qt deletes it after the destructor below has waited for
// it.
TfrmHttpGet::TfrmHttpGet(const std::string& url, const std::filesystem::path& target, bool keepOpen,
                         const TProxySettings& proxy, QWidget* parent)
    : QDialog(parent), job_(new THttpGetThread(url, target, this)), keepOpen_(keepOpen)
{
    setWindowTitle(QString("Downloading [%1]").arg(QString::fromStdString(url)));
    auto widgets = BuildProgressLayout(this);
    lbStatus = widgets.Status;
    meterProgress = widgets.Meter;
    btnCancel = widgets.Cancel;
    lbStatus->setAlignment(Qt::AlignCenter);
    resize(420, minimumSizeHint().height());
    job_->Client.Proxy = proxy;
    connect(btnCancel, &QPushButton::clicked, this, &TfrmHttpGet::reject);
    connect(job_, &THttpGetThread::Progress, this, [this](qint64 received, qint64 expected) {
        // Percent of the expected size: 512 of 2048 bytes gives 25. While the size is unknown the
        // bar stays at 0.
        ShowStatus("Downloading...", expected > 0 ? static_cast<int>(received * 100 / expected) : 0);
    });
    connect(job_, &QThread::finished, this, &TfrmHttpGet::JobEnded);
}

TfrmHttpGet::~TfrmHttpGet()
{
    // A QThread must not be destroyed while running, so the download is cancelled and awaited
    // first.
    job_->Client.Cancel();
    job_->wait();
}

void TfrmHttpGet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent fires on every show; the download starts only on the first.
    if (started_)
        return;
    started_ = true;
    ShowStatus("Start downloading...", 0);
    job_->start();
}

void TfrmHttpGet::ShowStatus(const QString& text, int percent)
{
    lbStatus->setText(text);
    meterProgress->setValue(percent);
}

void TfrmHttpGet::JobEnded()
{
    succeeded_ = job_->Succeeded;
    if (succeeded_) {
        ShowStatus("Download complete", 100);
    } else if (!job_->Client.Cancelled()) {
        QString reason = QString::fromStdString(job_->Client.LastError);
        ShowStatus(reason, 100);
        QMessageBox::critical(this, windowTitle(), reason);
    }
    // With keepOpen, a successful dialog stays open showing completion until it is closed; a
    // failure always closes it as Rejected.
    if (!keepOpen_ || !succeeded_)
        done(succeeded_ ? Accepted : Rejected);
}

void TfrmHttpGet::reject()
{
    // Escape also reaches this method. While the job runs it is cancelled and awaited, and the
    // queued finished signal then runs JobEnded, which closes the dialog.
    if (job_->isRunning()) {
        job_->Client.Cancel();
        job_->wait();
        return; // the job's end closes the dialog
    }
    // Once the job is over, the dialog answers Accepted if the download succeeded, even when
    // closed with the cancel button.
    done(succeeded_ ? Accepted : Rejected);
}

TProxySettings ProxySettingsOf(const TConfig& config)
{
    TProxySettings proxy;
    // With the proxy off, SockVersion is 0; the other fields are read either way.
    proxy.SockVersion = config.GetBool("Proxy", "IsUsed") ? config.GetInteger("Proxy", "SockVersion") : 0;
    proxy.Address = config.GetString("Proxy", "Address");
    proxy.Port = config.GetInteger("Proxy", "Port");
    proxy.UserName = config.GetString("Proxy", "UserName");
    proxy.Password = config.GetString("Proxy", "Password");
    return proxy;
}

bool ExecuteHttpGet(QWidget* parent, const TConfig& config, const std::string& url, const std::filesystem::path& target)
{
    // With keepOpen false, the dialog closes itself as soon as the download ends.
    TfrmHttpGet dialog(url, target, false, ProxySettingsOf(config), parent);
    dialog.exec();
    return dialog.Succeeded();
}
