#pragma once
// TSendToThread: one send of a library (see organise/SendTo.h) on a thread of its own,
// so the pane stays responsive while the mail program or the copy works. The job is a
// child of the pane that started it; a pane's sends run one after the other.
#include <QThread>

#include <filesystem>
#include <future>
#include <string>

class QWidget;

class TSendToThread : public QThread {
    Q_OBJECT
public:
    // previous: the end of the pane's send before this one, waited for first.
    TSendToThread(std::string key, std::filesystem::path fileName, std::string displayName, QWidget* pane,
                  std::shared_future<bool> previous);
    // Asks the send to stop (a pending question counts as No, a wait on the mail
    // program is given up) and waits for it.
    ~TSendToThread() override;

    // Ready when the job has ended; true when it was stopped, which stops the sends
    // queued after it as well, so a closed pane sends nothing more.
    std::shared_future<bool> Ended() const { return ended_; }

    std::string ErrorText; // of a failed send, read after the job has ended
    std::string TargetName;

protected:
    void run() override;

private:
    bool AskOnPane(const std::string& question);
    // Waits for the future; false when a stop was asked for first.
    template <class TFuture>
    bool WaitUnlessStopped(const TFuture& future) const;

    std::string key_;
    std::filesystem::path fileName_;
    std::string displayName_;
    QWidget* pane_;
    std::shared_future<bool> previous_;
    std::promise<bool> end_;
    std::shared_future<bool> ended_;
};

// Sends library, shown as displayName, to the target of key: "email" (a new mail, no recipient), "desktop"
// (a link on the desktop), "mydoc" (a copy in the documents folder), any other
// ("release") a mail to the project's library submission address. Runs after the
// pane's earlier sends; the overwrite question and a failure's message show over pane.
// Destroying pane stops and waits for its sends.
void SendLibraryTo(QWidget* pane, const std::string& key, const std::filesystem::path& library,
                   const std::string& displayName);
