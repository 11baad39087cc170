/*
 * TPublishThread runs TPublishImport::Run on a worker thread; the import's progress goes out as a
 * signal and each unpacked library is queued to treeContext to be added to the tree.
 * TfrmPublishing starts the job the first time it is shown and shows its progress through a queued
 * connection. When the thread finishes, it waits for the thread and accepts. Cancel, reject and
 * the destructor instead request a stop, wait, and deliver the tree additions already queued.
 */
#include "library/ui/frmPublishing.h"

#include "common/ui/ProgressLayout.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>

TPublishThread::TPublishThread(TPublishImport* import, QObject* treeContext, TPublishTreeAdd addToTree)
    : import_(import), treeContext_(treeContext), addToTree_(std::move(addToTree))
{
}

void TPublishThread::run()
{
    TPublishImportHooks hooks;
    hooks.Report = [this](int percent, const std::string& text) { emit Progress(percent, QString::fromStdString(text)); };
    hooks.AddLibraryToFolder = [this](const std::filesystem::path& file, const std::string& folder) {
        // The lambda captures add, file and folder by value, because it runs later on
        // treeContext's thread, after this hook has returned.
        QMetaObject::invokeMethod(treeContext_, [add = addToTree_, file, folder] { add(file, folder); },
                                  Qt::QueuedConnection);
    };
    Succeeded = import_->Run(hooks);
}

TfrmPublishing::TfrmPublishing(const std::filesystem::path& package, const std::string& title, std::vector<int> chosen,
                               const std::filesystem::path& libraryFolder, QObject* treeContext,
                               TPublishTreeAdd addToTree, QWidget* parent)
    : QDialog(parent), import_(package, std::move(chosen), libraryFolder), treeContext_(treeContext),
      addToTree_(std::move(addToTree)), title_(QString::fromStdString(title))
{
    setModal(true);
    auto widgets = BuildProgressLayout(this);
    lbMsg = widgets.Status;
    meterProgress = widgets.Meter;
    btnCancel = widgets.Cancel;
    lbMsg->setObjectName("lbMsg");
    lbMsg->setTextFormat(Qt::PlainText);
    lbMsg->setAlignment(Qt::AlignCenter);
    lbMsg->setMinimumWidth(360);
    meterProgress->setObjectName("meterProgress");
    meterProgress->setTextVisible(true);
    meterProgress->hide();
    btnCancel->setObjectName("btnCancel");
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmPublishing::reject);
}

TfrmPublishing::~TfrmPublishing() { StopJob(); }

void TfrmPublishing::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent runs on every show, but the job must start only once.
    if (started_)
        return;
    started_ = true;
    job_ = std::make_unique<TPublishThread>(&import_, treeContext_, addToTree_);
    connect(job_.get(), &TPublishThread::Progress, this, &TfrmPublishing::ShowStatus, Qt::QueuedConnection);
    connect(job_.get(), &QThread::finished, this, &TfrmPublishing::JobEnded, Qt::QueuedConnection);
    setWindowTitle("Importing [" + title_ + "]");
    meterProgress->show();
    job_->start();
}

void TfrmPublishing::ShowStatus(int percent, const QString& text)
{
    lbMsg->setText(text);
    meterProgress->setValue(percent);
}

void TfrmPublishing::JobEnded()
{
    // Does nothing once StopJob has already released the job.
    if (!job_)
        return;
    // Waiting first guarantees run has returned before Succeeded is read.
    job_->wait();
    succeeded_ = job_->Succeeded;
    job_.reset();
    accept();
}

void TfrmPublishing::StopJob()
{
    if (!job_)
        return;
    // Disconnecting first keeps further progress or finished calls from reaching the window while
    // it stops.
    job_->disconnect(this);
    import_.RequestStop();
    job_->wait();
    job_.reset();
    // The libraries unpacked before the stop reach the tree now, not some time later.
    QCoreApplication::sendPostedEvents(treeContext_, QEvent::MetaCall);
}

void TfrmPublishing::reject()
{
    StopJob();
    QDialog::reject();
}

QString TfrmPublishing::FailureText() const
{
    // There is no failure before a start, while running, after success or after a requested stop.
    // Otherwise the text is the status, followed by ":\n" and the error when there is one.
    if (!started_ || job_ || succeeded_ || import_.Stopped())
        return {};
    return QString::fromStdString(import_.StatusText + (import_.LastError.empty() ? "" : ":\n" + import_.LastError));
}
