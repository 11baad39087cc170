#pragma once
// The layout the job windows share: a status line, a percent meter and a centred
// "&Cancel" under them.
class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;

struct TProgressLayout {
    QLabel* Status;
    QProgressBar* Meter; // 0 to 100, at 0
    QPushButton* Cancel;
};

TProgressLayout BuildProgressLayout(QDialog* dialog);
