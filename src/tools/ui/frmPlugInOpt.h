#pragma once
// TfrmPlugInOpt: "Graphics Options", the one setting of the JPEG, PBM/PGM/PPM or TIF
// exporter: the JPEG quality, binary PNM pixels, or JPEG compression in TIFF files.
#include <QDialog>

class QComboBox;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;

class TfrmPlugInOpt : public QDialog {
    Q_OBJECT
public:
    enum TKind { kJpeg = 0, kPnm = 1, kTiff = 2 };

    explicit TfrmPlugInOpt(int kind, QWidget* parent = nullptr);

    // The JPEG quality (capped at 100), or 1 for the second choice of the others.
    void SetValue(int value);
    int Value() const;
    void Reset();

    QTabWidget* Tabs;
    QSlider* QualitySlider;
    QSpinBox* QualitySpin;
    QComboBox* QualityLevel; // "Low", "Medium", "High", "Maximum"
    QRadioButton* PnmText;
    QRadioButton* PnmBinary;
    QRadioButton* TiffNone;
    QRadioButton* TiffJpeg;
    QPushButton* ResetButton;
    QPushButton* OkButton;
    QPushButton* CancelButton;

private:
    void SetQuality(int quality);

    int kind_;
    bool settingQuality_ = false;
};

// Shows the dialog with the value; true with the new value on OK.
bool ExecuteGraphicsOptions(QWidget* parent, int kind, int& value);
