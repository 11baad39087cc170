#pragma once
// TfrmHttpGet: "Downloading [URL]", one download into a file on a worker thread, with
// its status, a percent meter and "&Cancel", which ends the transfer at once.
#include "net/HttpClient.h"

#include <QDialog>
#include <QThread>

class QLabel;
class QProgressBar;
class QPushButton;
class TConfig;

class THttpGetThread : public QThread {
    Q_OBJECT
public:
    THttpGetThread(std::string url, std::filesystem::path target, QObject* parent);
    THttpClient Client;
    bool Succeeded = false; // read after the job has ended

signals:
    // Queued to the dialog's thread.
    void Progress(qint64 received, qint64 expected);

protected:
    void run() override;

private:
    std::string url_;
    std::filesystem::path target_;
};

class TfrmHttpGet : public QDialog {
    Q_OBJECT
public:
    TfrmHttpGet(const std::string& url, const std::filesystem::path& target, bool keepOpen, const TProxySettings& proxy,
                QWidget* parent = nullptr);
    ~TfrmHttpGet() override;

    QLabel* lbStatus;
    QProgressBar* meterProgress;
    QPushButton* btnCancel;

    bool Succeeded() const { return succeeded_; }
    // Cancels a running transfer, waits for it and closes.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowStatus(const QString& text, int percent);
    void JobEnded();

    THttpGetThread* job_;
    bool keepOpen_;
    bool started_ = false, succeeded_ = false;
};

// The proxy of the settings ("Proxy" section); none unless "IsUsed".
TProxySettings ProxySettingsOf(const TConfig& config);
// Downloads the URL into the file in the dialog; true when it succeeded. A failure is
// shown in a message box, a cancel is not.
bool ExecuteHttpGet(QWidget* parent, const TConfig& config, const std::string& url, const std::filesystem::path& target);
