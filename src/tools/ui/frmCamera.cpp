/*
 * Dialog that saves a captured picture to a file in the format, size and target the user chooses.
 * The constructor builds the form, restores the last format and the open-when-done choice from the
 * "Camera" section of the config, and proposes a target in the user's pictures folder.
 * FormatChosen keeps extension_ and description_ in step with the combo box, UpdateOk enables OK
 * only when there is a format and a non-blank target, and Save writes the picture through
 * SaveCameraPicture. The destructor writes the settings back, so they are kept whether the dialog
 * was accepted or cancelled.
 */
#include "tools/ui/frmCamera.h"

#include "app/Config.h"
#include "common/Error.h"
#include "common/Text.h"
#include "convert/ui/FileFilter.h"
#include "icon/ui/BitmapImage.h"
#include "platform/XdgFolders.h"
#include "tools/Camera.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
const char* const kSection = "Camera";

// Paths and QString text go through Qt's local file name encoding in both directions.
QString FromPath(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}
std::filesystem::path ToPath(const QString& text) { return QFile::encodeName(text).toStdString(); }
}

TfrmCamera::TfrmCamera(TConfig& config, QImage picture, const std::filesystem::path& library, TFileOpener openFile,
                       QWidget* parent)
    : QDialog(parent), config_(config), picture_(std::move(picture)), openFile_(std::move(openFile))
{
    setWindowTitle("Activity -- Camera");
    setModal(true);

    auto* output = new QGroupBox("Output ", this);
    FormatBox = new QComboBox(output);
    FormatBox->setMaxVisibleItems(12);
    PictureWidth = new QSpinBox(output);
    PictureHeight = new QSpinBox(output);
    // Both sides are bounded from 8 to 4096, so a picture outside that range starts with clamped
    // values.
    for (QSpinBox* spin : {PictureWidth, PictureHeight})
        spin->setRange(8, 4096);
    TargetEdit = new QLineEdit(output);
    TargetEdit->setMinimumWidth(300);
    BrowseButton = new QPushButton("&Browse...", output);
    BrowseButton->setAutoDefault(false);
    OpenWhenDone = new QCheckBox("Open image when done", output);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(PictureWidth);
    sizeRow->addWidget(new QLabel("X", output));
    sizeRow->addWidget(PictureHeight);
    sizeRow->addStretch();
    auto* outputLayout = new QGridLayout(output);
    outputLayout->addWidget(new QLabel("Image format:", output), 0, 0);
    outputLayout->addWidget(FormatBox, 0, 1, 1, 2);
    outputLayout->addWidget(new QLabel("Image size:", output), 1, 0);
    outputLayout->addLayout(sizeRow, 1, 1, 1, 2);
    outputLayout->addWidget(new QLabel("Target file:", output), 2, 0);
    outputLayout->addWidget(TargetEdit, 2, 1);
    outputLayout->addWidget(BrowseButton, 2, 2);
    outputLayout->addWidget(OpenWhenDone, 3, 1, 1, 2);

    auto* preview = new QGroupBox("Preview ", this);
    Preview = new QLabel(preview);
    Preview->setFixedSize(240, 160);
    Preview->setFrameShape(QFrame::Panel);
    Preview->setFrameShadow(QFrame::Sunken);
    Preview->setScaledContents(true);
    Preview->setPixmap(QPixmap::fromImage(picture_));
    (new QVBoxLayout(preview))->addWidget(Preview, 0, Qt::AlignCenter);

    OkButton = new QPushButton("&OK", this);
    OkButton->setDefault(true);
    CancelButton = new QPushButton("&Cancel", this);
    CancelButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(output);
    layout->addWidget(preview);
    layout->addLayout(buttons);

    // Until FormatChosen finds the stored format, the description is made from the extension
    // alone.
    extension_ = QString::fromStdString(config_.GetString(kSection, "Format")).trimmed().toLower().toStdString();
    description_ = extension_ + " file";
    OpenWhenDone->setChecked(config_.GetBool(kSection, "Openwhendone"));
    int chosen = 0;
    for (const TISeeImageIO* format : CameraFormats()) {
        // The match is recorded before addItem, so count() is the index the new item gets. With
        // formats png, jpg and bmp and "jpg" stored, chosen is 1; with no match, the first format
        // is used.
        if (SameTextIgnoringCase(format->Extension, extension_))
            chosen = FormatBox->count();
        FormatBox->addItem(QString::fromStdString(format->Description + " (*." + format->Extension + ")"),
                           QString::fromStdString(format->Extension));
    }
    FormatBox->setCurrentIndex(chosen);
    // Called directly because the index is set before the signal is connected below.
    FormatChosen();
    PictureWidth->setValue(picture_.width());
    PictureHeight->setValue(picture_.height());
    // Pictures go to the user's pictures folder: the program's own is hidden.
    TargetEdit->setText(FromPath(CameraTargetFile(XdgUserDir("PICTURES", "Pictures"), library, extension_)));

    connect(FormatBox, &QComboBox::currentIndexChanged, this, [this] {
        FormatChosen();
        // A blank target stays blank; otherwise its extension follows the chosen format.
        if (!TargetEdit->text().trimmed().isEmpty())
            TargetEdit->setText(FromPath(WithCameraExtension(ToPath(TargetEdit->text()), extension_)));
    });
    connect(TargetEdit, &QLineEdit::textChanged, this, &TfrmCamera::UpdateOk);
    connect(BrowseButton, &QPushButton::clicked, this, &TfrmCamera::Browse);
    connect(OkButton, &QPushButton::clicked, this, &TfrmCamera::Save);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    UpdateOk();
}

TfrmCamera::~TfrmCamera()
{
    config_.SetString(kSection, "Format", extension_);
    config_.SetBool(kSection, "Openwhendone", OpenWhenDone->isChecked());
}

void TfrmCamera::FormatChosen()
{
    int entry = FormatBox->currentIndex();
    // An empty box gives -1, and extension_ then keeps the stored value.
    if (entry < 0)
        return;
    extension_ = FormatBox->itemData(entry).toString().toLower().toStdString();
    // An extension that FindImageFormat does not know keeps the previous description.
    if (const TISeeImageIO* format = FindImageFormat(extension_))
        description_ = format->Description;
    UpdateOk();
}

void TfrmCamera::UpdateOk()
{
    OkButton->setEnabled(FormatBox->currentIndex() >= 0 && !TargetEdit->text().trimmed().isEmpty());
}

void TfrmCamera::Browse()
{
    QFileDialog dialog(this, "Save image to file");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QString::fromStdString(extension_));
    // QtFilter takes a "description (*.ext)|*.ext" pair; the default suffix adds the extension to
    // a name typed without one.
    dialog.setNameFilter(QtFilter(description_ + " (*." + extension_ + ")|*." + extension_));
    if (!TargetEdit->text().trimmed().isEmpty())
        dialog.selectFile(TargetEdit->text().trimmed());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        TargetEdit->setText(dialog.selectedFiles().first());
}

void TfrmCamera::Save()
{
    // Keeps Save from acting while OK is disabled.
    if (!OkButton->isEnabled())
        return;
    std::filesystem::path target = ToPath(TargetEdit->text().trimmed());
    std::string error;
    // Width and height come from the spin boxes. A thrown error is caught into error; on failure a
    // warning is shown and the dialog stays open for another try.
    bool saved = CatchAtEdge(error, [&] {
        SaveCameraPicture(FromQImage(picture_), PictureWidth->value(), PictureHeight->value(), extension_, target);
    });
    if (!saved) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(error));
        return;
    }
    if (OpenWhenDone->isChecked() && openFile_)
        openFile_(QUrl::fromLocalFile(FromPath(std::filesystem::absolute(target))));
    accept();
}

void ExecuteCamera(QWidget* parent, TConfig& config, const QImage& picture, const std::filesystem::path& library,
                   TfrmCamera::TFileOpener openFile)
{
    // Modal and on the stack, so its destructor stores the settings as soon as exec returns.
    TfrmCamera dialog(config, picture, library, std::move(openFile), parent);
    dialog.exec();
}
