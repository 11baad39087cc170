#include "organise/ui/SendToThread.h"

#include "organise/SendTo.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <chrono>

namespace {
// How often a waiting job looks for a stop request; short enough that closing the
// pane does not feel stuck.
constexpr std::chrono::milliseconds kStopPoll(20);
}

TSendToThread::TSendToThread(std::string key, std::filesystem::path fileName, std::string displayName, QWidget* pane,
                             std::shared_future<bool> previous)
    : QThread(pane), key_(std::move(key)), fileName_(std::move(fileName)), displayName_(std::move(displayName)),
      pane_(pane), previous_(std::move(previous)), ended_(end_.get_future().share())
{
}

TSendToThread::~TSendToThread()
{
    requestInterruption();
    wait();
}

template <class TFuture>
bool TSendToThread::WaitUnlessStopped(const TFuture& future) const
{
    while (future.valid() && future.wait_for(kStopPoll) != std::future_status::ready)
        if (isInterruptionRequested())
            return false;
    return true;
}

// Asked on the main thread while the job waits for the answer. The job also watches for
// a stop request: while the pane is destroyed the main thread waits for the job and
// cannot answer, so the job then takes No by itself.
bool TSendToThread::AskOnPane(const std::string& question)
{
    auto answer = std::make_shared<std::promise<bool>>();
    std::future<bool> answered = answer->get_future();
    QPointer<QWidget> pane = pane_;
    QString title = QString::fromStdString(TargetName), text = QString::fromStdString(question);
    QMetaObject::invokeMethod(
        this,
        [answer, pane, title, text] {
            // On the heap: the pane may be destroyed while the box waits, and takes it along.
            QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Question, title, text,
                                                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, pane);
            answer->set_value(box->exec() == QMessageBox::Yes);
            delete box.data();
        },
        Qt::QueuedConnection);
    return WaitUnlessStopped(answered) && answered.get();
}

void TSendToThread::run()
{
    struct TEnd {
        TSendToThread& job;
        ~TEnd() { job.end_.set_value(job.isInterruptionRequested()); }
    } endWhenDone{*this};
    if (!WaitUnlessStopped(previous_) || (previous_.valid() && previous_.get())) {
        requestInterruption(); // passes the stop on to the next send
        return;
    }
    std::unique_ptr<TSendTo> target = CreateSendTo(key_);
    TargetName = target->DisplayName;
    target->ConfirmOverwrite = [this](const std::string& question) { return AskOnPane(question); };
    target->StopRequested = [this] { return isInterruptionRequested(); };
    if (!target->Send(fileName_, displayName_))
        ErrorText = target->ErrorText;
}

void SendLibraryTo(QWidget* pane, const std::string& key, const std::filesystem::path& library,
                   const std::string& displayName)
{
    std::shared_future<bool> previous;
    const auto jobs = pane->findChildren<TSendToThread*>(Qt::FindDirectChildrenOnly);
    if (!jobs.isEmpty())
        previous = jobs.last()->Ended(); // children keep the order they were made in
    auto* job = new TSendToThread(key, library, displayName, pane, previous);
    // A failed send is shown, so the user learns why no mail, link or copy appeared.
    QObject::connect(job, &QThread::finished, job, [job, pane] {
        if (!job->ErrorText.empty()) {
            auto* box = new QMessageBox(QMessageBox::Warning, QString::fromStdString(job->TargetName),
                                        QString::fromStdString(job->ErrorText), QMessageBox::Ok, pane);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        }
        job->deleteLater();
    });
    job->start();
}
