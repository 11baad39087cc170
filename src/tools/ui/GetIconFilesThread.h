#pragma once
// TGetIconFilesThread: the scan behind the Folders tab's file list. It lists the
// folder's files that match the filter on a thread of its own and posts each row to
// the pane as it finds it, so rows appear while the scan goes on and the window stays
// responsive. Rows carry the number of their scan: the pane drops those of a scan it
// has replaced. Posting never waits for the pane, so the pane may wait for the thread.
#include <QString>
#include <QThread>

#include <filesystem>
#include <string>

class TfrmFile;

struct TIconFileRow {
    QString Name;     // the file name
    QString TypeName; // the description of its file type
    QString MimeName; // its file type, by which the pane finds its icon
    int IconCount = 1;
};

class TGetIconFilesThread : public QThread {
    Q_OBJECT
public:
    // Starts at once.
    TGetIconFilesThread(std::string patterns, std::filesystem::path folder, TfrmFile* pane, int scan);
    // Stops the scan and waits for it.
    ~TGetIconFilesThread() override;

protected:
    void run() override;

private:
    std::string patterns_;
    std::filesystem::path folder_;
    TfrmFile* pane_;
    int scan_;
};
