#pragma once
// TfrmSearchLibraries: "Search Icon Libraries from Local Computer". Walks a folder for
// ICL libraries on a worker thread and enters those the library tree does not list
// into a folder of the tree; the tree is reached on the window's thread only.
#include "organise/LibraryTree.h"
#include "tools/LibrarySearch.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QThread;
class QToolButton;
class TConfig;

class TfrmSearchLibraries : public QDialog {
    Q_OBJECT
public:
    // folderPaths: the tree's folders, root first, depth first.
    TfrmSearchLibraries(TConfig& config, std::vector<TLibFolderPath> folderPaths, TLibraryTreeHooks tree,
                        QWidget* parent = nullptr);
    ~TfrmSearchLibraries() override;

    QLineEdit* editSearchIn;
    QToolButton* btnBrowse;
    QComboBox* cbAddTo;
    QCheckBox* chkIncludeSub;
    QWidget* progressArea;
    QLabel* lbPath; // the whole path is its tool tip
    QLabel* lbFound;
    QLabel* lbListed;
    QLabel* lbAdded;
    QPushButton* btnSearch;
    QPushButton* btnClose; // "&Stop" while searching
    QMessageBox* summaryBox;

    bool Searching() const { return search_ != nullptr; }
    void Search();

    // While searching: stops, and closes once the walk has ended.
    void reject() override;

private:
    void Finished();
    void ShowFolder(const QString& folder);
    void ShowCounts(const TLibrarySearchCounts& counts);
    void UpdateInputs();

    TConfig& config_;
    std::vector<TLibFolderPath> folderPaths_;
    TLibraryTreeHooks tree_;
    std::unique_ptr<TLibrarySearch> search_;
    std::unique_ptr<QThread> worker_;
    TLibrarySearchCounts counts_;
    bool closeWhenDone_ = false;
};

// Shows the dialog until the user closes it.
void ExecuteSearchLibraries(QWidget* parent, TConfig& config, std::vector<TLibFolderPath> folderPaths,
                            TLibraryTreeHooks tree);
