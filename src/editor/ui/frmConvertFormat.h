#pragma once
// TfrmConvertFormat: asks for the size and colour depth of a page to be made by
// conversion. OK refuses a format the icon already has.
#include "editor/ConvertFormat.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TQVIcon;

class TfrmConvertFormat : public QDialog {
    Q_OBJECT
public:
    TfrmConvertFormat(const TQVIcon& icon, int width, int height, int bitCount, QWidget* parent = nullptr);

    QButtonGroup* PixelFormats;
    QButtonGroup* Sizes;
    QGroupBox* CustomGroup;
    QSpinBox* WidthBox;
    QSpinBox* HeightBox;
    QLabel* XLabel;
    QPushButton* OkButton;

    TConvertChoice Choice() const;

public slots:
    // Closes with OK unless the icon has a page of the chosen format already.
    void accept() override;

private:
    void UpdateControls();

    const TQVIcon& icon_;
};

// true with the chosen values on OK; Cancel leaves them unchanged.
bool ExecuteConvertFormat(QWidget* parent, const TQVIcon& icon, int& width, int& height, int& bitCount);
