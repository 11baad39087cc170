#pragma once
// TfrmExport: "Icon export", writes a range of the icons of a grid's list to files of
// one format through the export plug-ins, or into one icon library. The export runs
// on a worker thread with the dialog's own plug-ins, a progress bar showing when it
// takes a while.
#include "convert/IconIO.h"
#include "tools/ExportIcons.h"

#include <QDialog>

#include <filesystem>
#include <string>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class TConfig;

class TfrmExport : public QDialog {
    Q_OBJECT
public:
    // prefix: what names the files of icons without a usable name, and the caption.
    TfrmExport(TConfig& config, TSPIconList2& items, const std::string& prefix, QWidget* parent = nullptr);
    ~TfrmExport() override;

    QRadioButton* RangeAll;
    QRadioButton* RangeSelected;
    QRadioButton* RangeUnselected;
    std::vector<QRadioButton*> SizeButtons; // "All Pages", the square sizes, "Custom"
    QSpinBox* CustomWidth;
    QSpinBox* CustomHeight;
    QLabel* CustomX;
    QGroupBox* FormatGroup;
    QButtonGroup* Formats; // ids are positions in the format list
    QPushButton* SettingsButton;
    QGroupBox* TargetGroup;
    QLineEdit* TargetEdit;
    QToolButton* BrowseButton;
    QListWidget* History;
    QPushButton* OkButton;
    QPushButton* CancelButton;

    TIconExport* ChosenFormat() const;
    void Export();
    void reject() override;

private:
    bool IclChosen() const;
    void FormatChosen();
    void UpdateControls();
    void Browse();
    // Runs the export beside the event loop and answers when it has ended.
    bool RunExport(TIconExport& exporter, const std::vector<int>& indexes, bool oneSize, int width, int height,
                   const std::filesystem::path& folder, const std::string& text, int& count);
    void Tell(const QString& text, bool error);

    TConfig& config_;
    TSPIconList2& items_;
    std::string prefix_;
    TIconIO io_; // not the window's: the export runs on another thread
    std::vector<TIconExport*> formats_;
    TExportHistory history_;
    std::string targetFolder_, iclFile_;
    bool showingIcl_ = false; // the edit box holds the ICL file name
    bool exporting_ = false;
};

// Shows the dialog until it closes.
void ExecuteExport(QWidget* parent, TConfig& config, TSPIconList2& items, const std::string& prefix);
