#pragma once
// TfrmPublishing: "Importing [title]", the progress of a publish library import whose
// job (TPublishThread) runs on a worker thread. The job reports only through queued
// calls; "&Cancel" or closing stops it, waits for it and ends with Cancel; the job's
// end closes the window with OK whatever its outcome.
#include "library/PublishImport.h"

#include <QDialog>
#include <QThread>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

// Adds an unpacked library to the library tree; called on the main thread.
using TPublishTreeAdd = std::function<void(const std::filesystem::path& file, const std::string& folderPath)>;

class TPublishThread : public QThread {
    Q_OBJECT
public:
    // treeContext outlives the job: the tree additions queued to it still arrive after
    // a cancel.
    TPublishThread(TPublishImport* import, QObject* treeContext, TPublishTreeAdd addToTree);
    bool Succeeded = false; // read after the job has ended

signals:
    void Progress(int percent, const QString& text);

protected:
    void run() override;

private:
    TPublishImport* import_;
    QObject* treeContext_;
    TPublishTreeAdd addToTree_;
};

class TfrmPublishing : public QDialog {
    Q_OBJECT
public:
    TfrmPublishing(const std::filesystem::path& package, const std::string& title, std::vector<int> chosen,
                   const std::filesystem::path& libraryFolder, QObject* treeContext, TPublishTreeAdd addToTree,
                   QWidget* parent = nullptr);
    ~TfrmPublishing() override;

    QLabel* lbMsg;
    QProgressBar* meterProgress;
    QPushButton* btnCancel;

    // After the window has closed: the job's outcome. A failure's text names the
    // status and its reason; empty when the job succeeded or was cancelled.
    const TPublishImport& Import() const { return import_; }
    QString FailureText() const;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowStatus(int percent, const QString& text);
    void JobEnded();
    void StopJob();

    TPublishImport import_;
    QObject* treeContext_;
    TPublishTreeAdd addToTree_;
    std::unique_ptr<TPublishThread> job_;
    bool started_ = false, succeeded_ = false;
    QString title_;
};
