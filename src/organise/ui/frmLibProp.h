#pragma once
// TfrmLibProp: "File Properties", what the open library holds. It only reads.
#include "icon/QVIconList.h"

#include <QDialog>

#include <filesystem>

class QGroupBox;
class QLabel;
class QLineEdit;

class TfrmLibProp : public QDialog {
    Q_OBJECT
public:
    TfrmLibProp(const TQVIconList& list, const std::filesystem::path& fileName, QWidget* parent = nullptr);

    QLabel* lbFileName;
    QLineEdit* editPath;
    QLabel* lbSize;
    QLabel* lbIconCount;
    QLabel* lbImageCount;
    QGroupBox* groupbFormats;
    QLabel* lbFormat[16]; // lbFormat1 to lbFormat16: two columns of eight
};

void ShowLibraryProperties(QWidget* parent, const TQVIconList& list, const std::filesystem::path& fileName);
