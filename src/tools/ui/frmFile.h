#pragma once
// TfrmFile: the file pane of the Folders tab, above the icon grid. It lists the files
// of the chosen folder that can hold icons (a background scan fills it), with their
// type and icon count; the user ticks files and extracts their icons into the library.
// The filter and the folder history are kept in the settings ("FileForm").
#include "app/FolderHistory.h"
#include "tools/ui/GetIconFilesThread.h"

#include <QFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QMenu;
class QTreeWidget;
class TConfig;
class TIconIO;
class TLibraryPrompts;

class TfrmFile : public QWidget {
    Q_OBJECT
public:
    // io gives the extension lists of the filters; prompts shows the pane's message.
    TfrmFile(TConfig& config, const TIconIO& io, TLibraryPrompts& prompts, QWidget* parent = nullptr);
    // Stops a running scan and waits for it.
    ~TfrmFile() override;
    // The filter and the folder history into the settings, with the window's at close.
    void SaveSettings();

    QAction* atExtract = nullptr;
    QAction* atSelectAll = nullptr;
    QAction* atInvertSelect = nullptr;
    QComboBox* combFilter = nullptr;
    QComboBox* combFolder = nullptr;
    QTreeWidget* lvFiles = nullptr;
    QMenu* pmFiles = nullptr;

    // Called once per ticked file, in list order, with its full path.
    std::function<void(const std::filesystem::path& file)> OnExtractFile;

    // Makes the folder current, puts it into the history and scans it.
    void SetFolder(const QString& folder);
    const QString& Folder() const { return folder_; }
    // Chooses the filter (0 to 4) and scans again.
    void SetFilter(int index);
    int Filter() const { return filter_; }
    const TFolderHistory& History() const { return history_; }
    // A scan is running or its last rows are still on their way.
    bool IsScanning() const { return scanning_; }
    // The folder box has the focus, so Del belongs to it.
    bool IsEditingFolder() const;

    void Extract();
    // A click on a column header: the same column again reverses the order.
    void SortBy(int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TGetIconFilesThread;
    // From the scan thread, on this pane's thread.
    void AddRow(int scan, const TIconFileRow& row);
    void ScanEnded(int scan);

    void StartScan();
    void StopScan();
    void ChooseFolder(const QString& text);
    void ShowHistory();
    void UpdateActions();
    void SetTicks(bool invert);

    TConfig& config_;
    const TIconIO& io_;
    TLibraryPrompts& prompts_;
    QString folder_;
    std::string patterns_;
    int filter_ = 0;
    TFolderHistory history_;
    std::unique_ptr<TGetIconFilesThread> thread_;
    int scan_ = 0;
    bool scanning_ = false;
    int sortColumn_ = -1;
    bool descending_ = false;
    QList<QAction*> filterActions_;
    QFileIconProvider iconProvider_;
    QHash<QString, QIcon> icons_; // by file type: one icon each, as the shell's list
};
