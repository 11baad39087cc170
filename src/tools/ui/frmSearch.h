#pragma once
// TfrmSearch: the progress window of the batch jobs. The job runs on a thread of its
// own while the window counts directories, files and icons and shows the last icon
// found; the icons are appended to the target list here, on the window's thread, in
// the job's order.
#include "tools/IconBatch.h"

#include <QDialog>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTimer;
class QThread;

class TfrmSearch : public QDialog {
    Q_OBJECT
public:
    // The job starts when the window is first shown.
    TfrmSearch(std::unique_ptr<TIconBatch> batch, TQVIconList& target, QWidget* parent = nullptr);
    ~TfrmSearch() override;

    QLabel* lbPath;
    QLabel* lbDirectories;
    QLabel* lbFiles;
    QLabel* lbIcons;
    QLabel* imgIcon; // the last icon found, 32 x 32
    QPushButton* btnCancel; // "&Cancel" while busy, "&Close" after
    // Mode 1 closes the window this long after the job has ended.
    static constexpr int kCloseDelayMs = 500;
    QTimer* closeTimer;

    bool Busy() const { return worker_ != nullptr; }
    int IconsAppended() const { return shown_.Icons; }

    // While busy: cancels, and closes once the job has ended.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Start();
    void TakeSteps();
    void Finished();
    void ShowCounts(const TIconBatchCounts& counts);
    void ShowLastIcon();

    std::unique_ptr<TIconBatch> batch_;
    TQVIconList& target_;
    std::unique_ptr<QThread> worker_;
    bool started_ = false;
    bool cancelled_ = false; // here: no step is appended after it
    bool closeWhenDone_ = false;
    TIconBatchCounts shown_;
    TIconBatchCounts final_;
    std::string error_;
    // Steps handed over by the job and not appended yet.
    std::mutex lock_;
    std::vector<std::unique_ptr<TIconBatchStep>> waiting_;
};

// Each shows the progress window modally until the job has ended and the window is
// closed (mode 1 closes itself), and answers the icons appended to the target.
int ExtractFromFolder(QWidget* parent, TQVIconList& target, const std::string& folder, bool includeSubfolders);
int ExtractFromFiles(QWidget* parent, TQVIconList& target, std::vector<std::filesystem::path> files);
int SearchIcons(QWidget* parent, TQVIconList& target, std::vector<std::filesystem::path> libraries,
                TIconFilter filter);
