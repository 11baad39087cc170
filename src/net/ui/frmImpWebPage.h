#pragma once
// TfrmImpWebPage: the pictures collected from a web page as animated thumbnails, with
// filters by type and size, and the command that makes an icon of each one listed.
#include "net/WebImageImport.h"

#include <QDialog>

#include <filesystem>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QPushButton;
class TConfig;
class TImageFileLoader;
class TQVIconList;
class TQVImageListView;

class TfrmImpWebPage : public QDialog {
    Q_OBJECT
public:
    // Pictures of the list not loaded yet are loaded while the dialog shows.
    TfrmImpWebPage(TConfig& config, TQVImageFileList& images, TQVIconList& target, QWidget* parent = nullptr);
    ~TfrmImpWebPage() override;

    QComboBox* combType;
    QComboBox* combSize;
    QCheckBox* ckClose;
    QAction* atExtract;
    QAction* atDelete;
    QAction* atSelectAll;
    QPushButton* btnExtract;
    QPushButton* btnCancel;
    TQVImageListView* View() const { return view_; }
    TImageFileLoader* Loader() const { return loader_; }

    void done(int result) override;

private:
    void ApplyFilter();
    void UpdateActions();
    void Extract();
    void Delete();
    void SelectAll();

    TConfig& config_;
    TQVImageFileList& images_;
    TQVIconList& target_;
    TQVImageListView* view_;
    TImageFileLoader* loader_;
};

// Shows the dialog over the pictures; true when it ended with OK (icons may have been
// appended to the target), and then closeAfterExtract tells whether the window that
// collected the pictures should close.
bool CreateIconsFromWebImages(QWidget* parent, TConfig& config, TQVImageFileList& images, TQVIconList& target,
                              bool& closeAfterExtract);
// The same over picture files, each captioned with its file name.
bool CreateIconsFromWebImages(QWidget* parent, TConfig& config, const std::vector<std::filesystem::path>& files,
                              TQVIconList& target, bool& closeAfterExtract);
