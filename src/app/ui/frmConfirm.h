#pragma once
// TfrmConfirm: a confirmation with an extra check box that always opens cleared.
#include <QDialog>

class QCheckBox;
class QLabel;

class TfrmConfirm : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConfirm(QWidget* parent = nullptr);
    QLabel* Message;
    QCheckBox* Check;
};

// Shows the message and the check box; true with the box's state on OK.
bool ExecuteConfirm(QWidget* parent, const QString& message, const QString& checkCaption, bool& checked);
