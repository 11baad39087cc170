#pragma once
// TfrmGenerating: "HTML Generating", the progress of a gallery being written on a
// worker thread (THTMLGenThread). The job starts when the window is first shown;
// "&Cancel" stops it, waits for it and closes. A finished gallery closes the window;
// a failed one leaves it open with the reason until "&Close".
#include "html/HtmlGallery.h"

#include <QDialog>
#include <QThread>

class QLabel;
class QProgressBar;
class QPushButton;
class TSPIconList2;

class THTMLGenThread : public QThread {
    Q_OBJECT
public:
    THTMLGenThread(const TSPIconList2& items, const THtmlGalleryOptions& options, QObject* parent);
    THtmlGallery Gallery;
    bool Succeeded = false; // read after the job has ended

signals:
    // Each report of the job, queued to the receiver's thread.
    void Progress(const QString& text, int done, int total);

protected:
    void run() override;
};

class TfrmGenerating : public QDialog {
    Q_OBJECT
public:
    TfrmGenerating(const TSPIconList2& items, const THtmlGalleryOptions& options, QWidget* parent = nullptr);
    ~TfrmGenerating() override;

    QLabel* lbStatus;
    QProgressBar* meter;
    QPushButton* btnCancel; // "&Close" once the job has ended

    bool Succeeded() const { return job_->Succeeded; }
    // The page to open; empty unless the gallery was written.
    std::filesystem::path FirstPage() const;

    // Stops the job, waits for it and closes.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowProgress(const QString& text, int done, int total);
    void JobEnded();

    THTMLGenThread* job_;
    bool started_ = false;
};
