#pragma once
// TfrmCustomSize: asks for an icon size; OK accepts only 16 to 128 on each side.
#include <QDialog>

class QSpinBox;

class TfrmCustomSize : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCustomSize(QWidget* parent = nullptr);
    QSpinBox* WidthBox;
    QSpinBox* HeightBox;

    static bool IsValidSize(int width, int height);

public slots:
    // Accepts a valid size; otherwise says "Incorrect icon size" and stays open.
    void accept() override;
};

// true with both values on OK; Cancel leaves them unchanged.
bool ExecuteCustomSize(QWidget* parent, int& width, int& height);
