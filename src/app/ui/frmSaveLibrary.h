#pragma once
// The Save Library dialog: a file browser for ICL libraries with an "Add to folder"
// box over the folders of the library tree.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QFileDialog;

class TfrmSaveLibrary : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSaveLibrary(const QString& startFolder, QWidget* parent = nullptr);

    QString FileName() const { return fileName_; }
    bool AddToFolder() const;
    QString FolderPath() const;
    // The library tree's folders: each entry's text (indented) and its folder path.
    void SetFolders(const QList<QPair<QString, QString>>& folders);

    QFileDialog* Browser;
    QCheckBox* AddBox;
    QComboBox* Folders;

private:
    void Chosen(const QString& file);
    QString fileName_;
};
