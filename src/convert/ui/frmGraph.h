#pragma once
// TfrmGraph, "Convert image to icon": shows a picture (from a file, the clipboard or
// a screen capture), lets the user zoom it, choose a part with a marquee, a target
// size and depth, and click the preview to make a colour transparent. The rules live
// in TImageConverter; this window shows them and forwards the user's actions.
#include "convert/ImageConverter.h"

#include <QDialog>
#include <QImage>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class TIconIO;

// A picture drawn at a given size with something painted over it, reporting the
// mouse in its own pixels.
class TGraphCanvas : public QWidget {
public:
    explicit TGraphCanvas(QWidget* parent = nullptr);
    void SetPicture(const QImage& picture, QSize shown);
    const QImage& Picture() const { return picture_; }
    std::function<void(QPainter&)> PaintOver;
    std::function<void(QPoint)> Pressed, Moved, Released;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
};

class TfrmGraph : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGraph(TIconIO& io, QWidget* parent = nullptr);

    TImageConverter Converter;

    QLabel* SourceLabel;
    QComboBox* PageBox;
    QScrollArea* ViewArea;
    TGraphCanvas* ImageMain;
    QLabel* ImageSizeLabel;
    QLabel* ScalingLabel;
    QLabel* SelectedSizeLabel;
    QButtonGroup* PixelFormats;
    QButtonGroup* Sizes;
    QGroupBox* PreviewGroup;
    TGraphCanvas* PreviewImage;
    QLineEdit* TransparentField;
    QButtonGroup* Tools;
    QToolButton* WholeButton;
    QToolButton* ReloadButton;
    QToolButton* PasteButton;
    QPushButton* CaptureButton;
    QPushButton* OpenButton;
    QPushButton* OkButton;

    // Opens a picture file at page 0, 100%; on failure the reason stays in
    // Converter.ErrorText and nothing is shown.
    bool OpenFile(const std::filesystem::path& fileName);
    // A picture that becomes the source, as the clipboard's or a capture's does.
    void UsePicture(const TBitmap& picture);
    // The files of the open dialog's last choice.
    const QStringList& ChosenFiles() const { return chosenFiles_; }

public slots:
    void OpenImages();
    void PasteFromClipboard();
    void ScreenCapture();
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The open dialog: how many files were chosen (0 when it was cancelled). Several
    // close the converter, which hands them over.
    int ChooseFiles();
    // Until a picture opens: cancelling, choosing several files or a file that fails
    // without a reason closes the converter.
    void OpenAtActivation();
    void SetMode(int mode);
    void ChooseSize(int item);
    void PickTransparent(QPoint point);
    void PictureChanged();
    void ViewChanged();
    void PreviewChanged();
    void PaintFrames(QPainter& painter) const;

    TIconIO& io_;
    QStringList chosenFiles_;
    bool activated_ = false;
};

// The converter over a start file or, without one, a start picture (an empty one:
// the open dialog comes first). On OK the bitmap becomes the preview and the
// transparency pick comes back; when the open dialog's last choice held several
// files they come back in files, and the answer is true however the dialog closed.
bool ExecuteConvertImage(QWidget* parent, TIconIO& io, const std::string& fileName, TBitmap& bitmap,
                         bool& transparent, std::vector<std::filesystem::path>& files, int& x, int& y);
