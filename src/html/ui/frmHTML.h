#pragma once
// TfrmHTML: "HTML Generator", the options of a gallery of the main grid's icons (see
// html/HtmlGallery.h). Reads its settings when it opens and writes them when it closes;
// "&OK" checks the input, writes the gallery under the progress window and, when asked
// to, opens the first page in the desktop's browser.
#include "app/FolderHistory.h"

#include <QDialog>
#include <QUrl>

#include <filesystem>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TConfig;
class TSPIconList2;

class TfrmHTML : public QDialog {
    Q_OBJECT
public:
    using TUrlOpener = std::function<bool(const QUrl&)>;

    // libraryFile: the open library, or empty for "Untitled".
    TfrmHTML(TConfig& config, const TSPIconList2& items, const std::filesystem::path& libraryFile,
             TUrlOpener openUrl, QWidget* parent = nullptr);
    ~TfrmHTML() override;

    QRadioButton* rbtnAll;
    QRadioButton* rbtnSelect;
    QRadioButton* rbtnUnselect;
    QComboBox* combFormat; // entries carry their extension
    QSpinBox* editWidth;
    QSpinBox* editHeight;
    QSpinBox* editCol;
    QSpinBox* editRow;
    QLineEdit* editTitle;
    QComboBox* combFolder;
    QPushButton* btnBrow;
    QCheckBox* ckView;
    QPushButton* btnOK;

    // Puts a folder at the top of the history (ten at most), or leaves a listed one
    // where it is, and shows it.
    void ChooseFolder(const QString& folder);

public slots:
    void accept() override;

private:
    void UpdateOK();
    void WriteSettings();

    TConfig& config_;
    const TSPIconList2& items_;
    std::filesystem::path libraryFile_;
    TUrlOpener openUrl_;
    TFolderHistory history_;
};

// The main window's "&HTML Generator".
void ShowHtmlGenerator(QWidget* parent, TConfig& config, const TSPIconList2& items,
                       const std::filesystem::path& libraryFile, TfrmHTML::TUrlOpener openUrl);
