#pragma once
// TfrmDirectory: chooses a folder in a tree of the file system.
#include <QDialog>

class QCheckBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

class TfrmDirectory : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDirectory(QWidget* parent = nullptr);
    QLabel* Prompt;
    QTreeView* Tree;
    QCheckBox* IncludeSubdirectories;
    QPushButton* OkButton;

    // The folder selected in the tree; empty when none is.
    QString SelectedDirectory() const;
    // Starts the tree at the folder and selects it, when it exists.
    void StartAt(const QString& directory);

private:
    void SelectionChanged();
    QFileSystemModel* model_;
};

// true with the folder chosen on OK; Cancel leaves the path unchanged.
bool ExecuteSelectDirectory(QWidget* parent, QString& directory);
