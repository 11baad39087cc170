#pragma once
// TfrmURL: "URL", an item's address to read and copy.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmURL : public QDialog {
    Q_OBJECT
public:
    TfrmURL(const QString& url, QWidget* parent = nullptr);

    QLineEdit* editURL;
    QPushButton *btnCopy, *btnOK;
    QLabel* lbCopied; // "Copied" once the selection went to the clipboard
};
