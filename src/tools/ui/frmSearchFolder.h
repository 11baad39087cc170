#pragma once
// TfrmSearchFolder: "Extract icons from folder" asks for the folder to walk, from a
// history of folders chosen before, and whether to include its sub-directories.
#include "app/FolderHistory.h"

#include <QDialog>

#include <string>

class QCheckBox;
class QComboBox;
class QPushButton;
class QToolButton;
class TConfig;

class TfrmSearchFolder : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSearchFolder(TConfig& config, QWidget* parent = nullptr);
    // Keeps the check box and the history in the settings.
    ~TfrmSearchFolder() override;

    QComboBox* combFolder;
    QToolButton* btnBrowse;
    QCheckBox* chkIncludeSub;
    QPushButton* btnSearch;
    QPushButton* btnCancel;

    const TFolderHistory& History() const { return history_; }
    // What the browse button does with the folder the chooser gave.
    void FolderChosen(const QString& folder);

private:
    void ShowHistory();

    TConfig& config_;
    TFolderHistory history_;
};

// true on "&Search", with the folder trimmed and the check box.
bool ExecuteSearchFolder(QWidget* parent, TConfig& config, std::string& folder, bool& includeSubfolders);
