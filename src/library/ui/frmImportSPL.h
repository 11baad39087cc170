#pragma once
// TfrmImportSPL: "Vexilon Publish Library", a package's description and catalogue,
// from which the user imports all or the selected libraries into the library folder
// (watched in TfrmPublishing). ImportPublishLibrary is the one entry: File Open, a
// package named on the command line and the web download all come through it.
#include "library/PublishImport.h"
#include "library/ui/frmPublishing.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class TfrmImportSPL : public QDialog {
    Q_OBJECT
public:
    TfrmImportSPL(const std::filesystem::path& package, std::filesystem::path libraryFolder, TPublishTreeAdd addToTree,
                  QWidget* parent = nullptr);

    // Reads the package into the fields and the list; false with the reader's reason.
    bool Load(std::string& error);

    QLineEdit* editLibName;
    QLineEdit* editCollector;
    QLineEdit* editDesc;
    QGroupBox* groupbLibraries;
    QTreeWidget* listvMain;
    QRadioButton* rbtnAll;
    QRadioButton* rbtnSelect;
    QPushButton* btnImport;
    QPushButton* btnCancel;

    // A header click: that column ascending, or the same column again reversed.
    void SortBy(int column);
    // The entry positions atImport hands the job, in row order.
    std::vector<int> ChosenEntries() const;
    // The progress window of a running import (for tests and screenshots); none otherwise.
    TfrmPublishing* Progress() const { return progress_; }
    // After an import ran: the failure's text, empty when it succeeded or was cancelled.
    const QString& FailureText() const { return failure_; }

private:
    void SelectionChanged();
    void UpdateChoice();
    void Import();

    TPublishIconLibrary library_;
    std::filesystem::path libraryFolder_;
    TPublishTreeAdd addToTree_;
    int sortColumn_ = -1;
    bool descending_ = false;
    TfrmPublishing* progress_ = nullptr;
    QString failure_;
};

// Shows the package in TfrmImportSPL and runs the import the user starts; true when
// an import ran. An unreadable package shows the reader's message; a failed import
// shows its reason once the progress window has closed.
bool ImportPublishLibrary(QWidget* parent, const std::filesystem::path& package,
                          const std::filesystem::path& libraryFolder, TPublishTreeAdd addToTree);
