#pragma once
// TfrmAbout: the product, its version and build date, and where icon sets come from.
#include <QDialog>

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);
};
