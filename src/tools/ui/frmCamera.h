#pragma once
// TfrmCamera: "Activity -- Camera", saves the picture of the icon grid as it is drawn
// to a picture file of a chosen format and size, and can open it when done.
#include <QDialog>
#include <QImage>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TConfig;

class TfrmCamera : public QDialog {
    Q_OBJECT
public:
    // Hands a file to the desktop's default application for it.
    using TFileOpener = std::function<bool(const QUrl&)>;

    // library: the open library's file, empty for an untitled one.
    TfrmCamera(TConfig& config, QImage picture, const std::filesystem::path& library, TFileOpener openFile,
               QWidget* parent = nullptr);
    ~TfrmCamera() override;

    QComboBox* FormatBox;
    QSpinBox* PictureWidth;
    QSpinBox* PictureHeight;
    QLineEdit* TargetEdit;
    QPushButton* BrowseButton;
    QCheckBox* OpenWhenDone;
    QLabel* Preview;
    QPushButton* OkButton;
    QPushButton* CancelButton;

    // The chosen format's extension, in lower case.
    const std::string& Extension() const { return extension_; }
    // Saves and closes; an error is shown and keeps the dialog open.
    void Save();

private:
    void FormatChosen();
    void Browse();
    void UpdateOk();

    TConfig& config_;
    QImage picture_;
    TFileOpener openFile_;
    std::string extension_, description_;
};

// Shows the dialog until it closes.
void ExecuteCamera(QWidget* parent, TConfig& config, const QImage& picture, const std::filesystem::path& library,
                   TfrmCamera::TFileOpener openFile);
