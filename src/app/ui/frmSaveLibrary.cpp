/*
 * Shows a save dialog for icon libraries: a non-native file browser set inside it as a plain child
 * widget, above an "Add to folder" check box and a combo of library folders. The browser's Save
 * passes the chosen name to Chosen, which asks before replacing an existing file and then accepts
 * the whole dialog. The browser's Cancel rejects it. Callers read FileName, AddToFolder and
 * FolderPath after it closes.
 */
#include "app/ui/frmSaveLibrary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QVBoxLayout>

TfrmSaveLibrary::TfrmSaveLibrary(const QString& startFolder, QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Open images");
    // Created first so that the browser opens in a folder that exists.
    QDir().mkpath(startFolder);
    Browser = new QFileDialog(this, QString(), startFolder, "Icon Library (*.icl)");
    Browser->setWindowFlags(Qt::Widget);
    Browser->setOption(QFileDialog::DontUseNativeDialog);
    Browser->setOption(QFileDialog::DontConfirmOverwrite); // asked below, keeping the dialog open
    Browser->setAcceptMode(QFileDialog::AcceptSave);
    Browser->setDefaultSuffix("icl");
    Browser->setLabelText(QFileDialog::Accept, "&Save");
    // Asked once the browser has finished its Save, which hides it: after a No the
    // browser is shown again for another name.
    connect(Browser, &QDialog::accepted, this, [this] { Chosen(Browser->selectedFiles().value(0)); });
    connect(Browser, &QFileDialog::rejected, this, &QDialog::reject);
    AddBox = new QCheckBox("Add to folder", this);
    Folders = new QComboBox(this);
    connect(AddBox, &QCheckBox::toggled, Folders, &QWidget::setEnabled);
    // Starts with no folders, so the box is unchecked and disabled until SetFolders gives some.
    SetFolders({});
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(AddBox);
    bottom->addWidget(Folders, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Browser, 1);
    layout->addLayout(bottom);
    resize(std::max(498, sizeHint().width()), std::max(302, sizeHint().height()));
}

void TfrmSaveLibrary::SetFolders(const QList<QPair<QString, QString>>& folders)
{
    Folders->clear();
    for (const auto& [text, path] : folders)
        Folders->addItem(text, path);
    bool any = !folders.isEmpty();
    // The box follows whether there are folders: it is checked and usable with at least one, and
    // off otherwise.
    AddBox->setChecked(any);
    AddBox->setEnabled(any);
    Folders->setEnabled(any);
}

bool TfrmSaveLibrary::AddToFolder() const { return AddBox->isChecked(); }

QString TfrmSaveLibrary::FolderPath() const { return Folders->currentData().toString(); }

void TfrmSaveLibrary::Chosen(const QString& file)
{
    if (!file.trimmed().isEmpty() && QFileInfo::exists(file)) {
        QString question = QString("%1 already exists, %2do you want to replace it?").arg(QFileInfo(file).fileName(), "\r");
        // Any answer but Yes shows the hidden browser again and keeps this dialog open for another
        // name.
        if (QMessageBox::question(this, windowTitle(), question) != QMessageBox::Yes) {
            Browser->show();
            return;
        }
    }
    fileName_ = file;
    accept();
}
