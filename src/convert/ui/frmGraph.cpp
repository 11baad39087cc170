/*
 * Dialog that turns a loaded, pasted or captured picture into an icon-sized preview. TGraphCanvas
 * only paints an image stretched to its fixed size and passes overlay painting and mouse events to
 * optional callbacks. TfrmGraph wires two of these canvases, the main view and the preview, to its
 * Converter, which holds the picture, pages, mode, zoom, selection frames, target size, depth and
 * transparent colour. After each user action the dialog pulls that state back into its widgets
 * through PictureChanged, ViewChanged or PreviewChanged. ExecuteConvertImage runs the dialog and
 * hands the accepted preview, the transparency choice and any multi-file selection back to the
 * caller.
 */
#include "convert/ui/frmGraph.h"

#include "app/ui/frmCustomSize.h"
#include "convert/IconIO.h"
#include "convert/IconImport_ScnCap.h"
#include "convert/ui/FileFilter.h"
#include "editor/ui/ConvertItemGroup.h"
#include "icon/ui/BitmapImage.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
// The first four values double as the tool buttons' ids, which SetMode casts to
// TImageConverter::TMode, and the constructor checks the button with id cmZoomIn. Their order must
// therefore match the converter's modes.
enum TToolArt { taZoomIn, taZoomOut, taFreeMarquee, taFixedMarquee, taWhole };

// The tool buttons' pictures and the zoom cursors: a magnifier with a plus or a
// minus, a dotted frame, a dotted frame with its corner pinned, a full frame.
QPixmap ToolArt(TToolArt art)
{
    // A transparent 24 x 24 pixmap, so the same art serves both as a button icon and as a cursor
    // image.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (art == taZoomIn || art == taZoomOut) {
        painter.setPen(QPen(Qt::black, 2));
        painter.setBrush(QColor(255, 255, 255, 200));
        painter.drawEllipse(QRectF(2, 2, 13, 13));
        painter.setPen(QPen(Qt::black, 3.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(14, 14), QPointF(21, 21));
        painter.setPen(QPen(Qt::black, 1.6));
        painter.drawLine(QPointF(5.5, 8.5), QPointF(11.5, 8.5));
        if (art == taZoomIn)
            painter.drawLine(QPointF(8.5, 5.5), QPointF(8.5, 11.5));
    } else {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::black, 1, art == taWhole ? Qt::SolidLine : Qt::DotLine));
        painter.setBrush(art == taWhole ? QBrush(QColor(120, 170, 230)) : Qt::NoBrush);
        painter.drawRect(3, 3, 17, 15);
        if (art == taFixedMarquee) {
            painter.setBrush(Qt::black);
            painter.drawRect(18, 16, 4, 4);
        }
    }
    return pixmap;
}

// The hot spot (8, 8) sits at the centre of the lens, whose ellipse spans 2 to 15.
QCursor ZoomCursor(bool in) { return QCursor(ToolArt(in ? taZoomIn : taZoomOut), 8, 8); }

QRect ToQRect(const TRect& rect)
{
    // Normalizing lets a frame dragged up or to the left, with Left > Right, still draw.
    return QRect(QPoint(rect.Left, rect.Top), QPoint(rect.Right, rect.Bottom)).normalized();
}
}

TGraphCanvas::TGraphCanvas(QWidget* parent) : QWidget(parent) {}

void TGraphCanvas::SetPicture(const QImage& picture, QSize shown)
{
    picture_ = picture;
    // The fixed size is the shown size and paintEvent stretches the picture to fill it, so zooming
    // only changes this size.
    setFixedSize(shown);
    update();
}

void TGraphCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!picture_.isNull()) {
        // Shrunk pictures are smoothed; grown ones show their pixels.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, width() < picture_.width());
        painter.setClipRect(event->rect());
        painter.drawImage(rect(), picture_);
    }
    // Runs after the picture so the selection frames are drawn on top.
    if (PaintOver)
        PaintOver(painter);
}

void TGraphCanvas::mousePressEvent(QMouseEvent* event)
{
    if (Pressed)
        Pressed(event->position().toPoint());
}

void TGraphCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (Moved)
        Moved(event->position().toPoint());
}

void TGraphCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (Released)
        Released(event->position().toPoint());
}

TfrmGraph::TfrmGraph(TIconIO& io, QWidget* parent) : QDialog(parent), io_(io)
{
    setWindowTitle("Convert image to icon");

    SourceLabel = new QLabel(QString::fromStdString(Converter.SourceLabel()), this);
    PageBox = new QComboBox(this);
    PageBox->setMinimumContentsLength(4);
    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(SourceLabel, 1);
    sourceRow->addWidget(new QLabel("Page:", this));
    sourceRow->addWidget(PageBox);

    ImageMain = new TGraphCanvas;
    // With tracking on, Moved fires even while no button is held, so the converter sees hovering
    // as well as drags.
    ImageMain->setMouseTracking(true);
    ViewArea = new QScrollArea(this);
    ViewArea->setWidget(ImageMain);
    ViewArea->setBackgroundRole(QPalette::Mid);
    ViewArea->setMinimumSize(360, 300);
    ImageSizeLabel = new QLabel(this);
    ScalingLabel = new QLabel(this);
    SelectedSizeLabel = new QLabel(this);
    auto* infoBar = new QHBoxLayout;
    for (QLabel* label : {ImageSizeLabel, ScalingLabel, SelectedSizeLabel}) {
        label->setFrameShape(QFrame::StyledPanel);
        infoBar->addWidget(label, 1);
    }

    // Button ids in these groups are indices into kConverterDepthItems and kConverterSizeItems, as
    // the handlers below assume.
    QGroupBox* formatGroup = MakeConvertItemGroup("Target Pixel Format", kConverterDepthItems, 1, PixelFormats, this);
    QGroupBox* sizeGroup = MakeConvertItemGroup("Target Icon Size", kConverterSizeItems, 2, Sizes, this);
    PreviewGroup = new QGroupBox("Preview ", this);
    // Room for the largest preview, 256 x 256.
    PreviewGroup->setFixedSize(272, 276);
    // The preview canvas has no layout; PreviewChanged centres it by hand inside the group.
    PreviewImage = new TGraphCanvas(PreviewGroup);
    PreviewImage->setCursor(Qt::CrossCursor);
    PreviewImage->setToolTip("Click left mouse button to select transparent color");
    TransparentField = new QLineEdit(this);
    // The field holds no text when a colour is chosen; the colour shows as its background.
    TransparentField->setReadOnly(true);
    TransparentField->setAutoFillBackground(true);
    auto* transparentRow = new QHBoxLayout;
    transparentRow->addWidget(new QLabel("Transparent Color", this));
    transparentRow->addWidget(TransparentField, 1);
    auto* left = new QVBoxLayout;
    left->addWidget(formatGroup);
    left->addWidget(sizeGroup);
    left->addWidget(PreviewGroup);
    left->addLayout(transparentRow);
    left->addStretch();

    Tools = new QButtonGroup(this);
    auto* toolColumn = new QVBoxLayout;
    auto addTool = [&](TToolArt art, const char* hint) {
        auto* button = new QToolButton(this);
        button->setIcon(ToolArt(art));
        button->setIconSize(QSize(24, 24));
        button->setToolTip(hint);
        button->setAccessibleName(hint);
        toolColumn->addWidget(button);
        return button;
    };
    const std::pair<TToolArt, const char*> modes[] = {
        {taZoomIn, "Zoom In"}, {taZoomOut, "Zoom Out"}, {taFreeMarquee, "Random Marquee"}, {taFixedMarquee, "Fixed Marquee"}};
    for (auto [art, hint] : modes) {
        QToolButton* button = addTool(art, hint);
        button->setCheckable(true);
        // The id is the art value, which is also the converter mode this button selects.
        Tools->addButton(button, int(art));
    }
    toolColumn->addSpacing(12);
    // These three buttons are left out of the exclusive group and are never checked. Reload and
    // Paste borrow the art only to be created, then get standard icons.
    WholeButton = addTool(taWhole, "Create icon from the whole picture");
    ReloadButton = addTool(taWhole, "Reload the original picture");
    ReloadButton->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    PasteButton = addTool(taWhole, "Paste image from windows clipboard");
    PasteButton->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    // Prefers the theme's paste icon and falls back to the open icon set just before.
    PasteButton->setIcon(QIcon::fromTheme("edit-paste", PasteButton->icon()));
    toolColumn->addStretch();

    CaptureButton = new QPushButton("&Screen Capture", this);
    OpenButton = new QPushButton("Open &Images...", this);
    OkButton = new QPushButton("&OK", this);
    OkButton->setDefault(true);
    auto* cancelButton = new QPushButton("&Cancel", this);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(CaptureButton);
    buttonRow->addWidget(OpenButton);
    buttonRow->addStretch();
    buttonRow->addWidget(OkButton);
    buttonRow->addWidget(cancelButton);

    auto* viewColumn = new QVBoxLayout;
    viewColumn->addLayout(sourceRow);
    viewColumn->addWidget(ViewArea, 1);
    viewColumn->addLayout(infoBar);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(toolColumn);
    columns->addLayout(viewColumn, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttonRow);

    ImageMain->PaintOver = [this](QPainter& painter) { PaintFrames(painter); };
    ImageMain->Pressed = [this](QPoint point) {
        // A press can zoom in or out, which changes the shown size, so the whole view is
        // refreshed.
        Converter.MouseDown(point.x(), point.y());
        ViewChanged();
    };
    ImageMain->Moved = [this](QPoint point) {
        // While moving, only the frames and the selection size can change, so the view is
        // repainted without resizing.
        Converter.MouseMove(point.x(), point.y());
        ImageMain->update();
        SelectedSizeLabel->setText(QString::fromStdString(Converter.SelectedSizeText()));
    };
    ImageMain->Released = [this](QPoint point) {
        // Release finishes a marquee or zoom, so both the view and the preview are rebuilt.
        Converter.MouseUp(point.x(), point.y());
        ViewChanged();
        PreviewChanged();
    };
    PreviewImage->Released = [this](QPoint point) { PickTransparent(point); };
    connect(Tools, &QButtonGroup::idClicked, this, &TfrmGraph::SetMode);
    connect(PixelFormats, &QButtonGroup::idClicked, this, [this](int item) {
        Converter.SetBitCount(kConverterDepthItems[std::size_t(item)].Value);
        PreviewChanged();
    });
    connect(Sizes, &QButtonGroup::idClicked, this, &TfrmGraph::ChooseSize);
    connect(PageBox, &QComboBox::activated, this, [this](int page) {
        // The canvas is refilled only when ChoosePage reports true.
        if (Converter.ChoosePage(page))
            PictureChanged();
    });
    connect(WholeButton, &QToolButton::clicked, this, [this] {
        Converter.WholePicture();
        PreviewChanged();
    });
    connect(ReloadButton, &QToolButton::clicked, this, [this] {
        Converter.Reload();
        ViewChanged();
    });
    connect(PasteButton, &QToolButton::clicked, this, &TfrmGraph::PasteFromClipboard);
    connect(CaptureButton, &QPushButton::clicked, this, &TfrmGraph::ScreenCapture);
    connect(OpenButton, &QPushButton::clicked, this, &TfrmGraph::OpenImages);
    connect(OkButton, &QPushButton::clicked, this, &TfrmGraph::accept);
    connect(cancelButton, &QPushButton::clicked, this, &TfrmGraph::reject);
    // Paste is enabled only while the clipboard holds an image. It is called once now to set the
    // starting state.
    auto updatePaste = [this] {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        PasteButton->setEnabled(data && data->hasImage());
    };
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, updatePaste);
    updatePaste();

    // setChecked emits no idClicked, so SetMode is called directly to put the converter and the
    // cursor in the default mode.
    PixelFormats->button(kConverterDefaultDepthItem)->setChecked(true);
    Sizes->button(kConverterDefaultSizeItem)->setChecked(true);
    Tools->button(TImageConverter::cmZoomIn)->setChecked(true);
    SetMode(TImageConverter::cmZoomIn);
    PictureChanged();
    PreviewChanged();
}

bool TfrmGraph::OpenFile(const std::filesystem::path& fileName)
{
    // On failure nothing is refreshed, and callers read Converter.ErrorText for the reason.
    if (!Converter.LoadFile(fileName))
        return false;
    PictureChanged();
    return true;
}

void TfrmGraph::UsePicture(const TBitmap& picture)
{
    Converter.SetPicture(picture);
    PictureChanged();
}

int TfrmGraph::ChooseFiles()
{
    std::string masks;
    // The open filter from io_ is rewritten into Qt's form.
    QFileDialog dialog(this, "Open image", QString(), QtFilter(io_.BuildOpenFilter(1, nullptr, masks)));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    // Kept so OpenAtActivation, OpenImages and ExecuteConvertImage can see how many files were
    // picked.
    chosenFiles_ = dialog.selectedFiles();
    return int(chosenFiles_.size());
}

void TfrmGraph::OpenAtActivation()
{
    // A file that fails with a reason brings the open dialog back.
    while (!Converter.HasPicture()) {
        // Ends once a picture is loaded. Cancelling, choosing several files, or a load failure
        // with no error text closes the dialog. A failure that sets ErrorText loops back to the
        // file dialog.
        if (ChooseFiles() != 1 || (!OpenFile(chosenFiles_.front().toStdString()) && Converter.ErrorText.empty())) {
            // Queued, so the rejection runs from the event loop after this slot returns rather
            // than inside the show sequence.
            QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
            return;
        }
    }
}

void TfrmGraph::OpenImages()
{
    int chosen = ChooseFiles();
    // Several files close the dialog, and ExecuteConvertImage still returns them through
    // ChosenFiles.
    if (chosen > 1)
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    else if (chosen == 1)
        OpenFile(chosenFiles_.front().toStdString());
}

void TfrmGraph::PasteFromClipboard()
{
    QImage image = QApplication::clipboard()->image();
    if (image.isNull()) {
        QMessageBox::warning(this, windowTitle(), "The clipboard holds no picture.");
        return;
    }
    UsePicture(FromQImage(image));
}

void TfrmGraph::ScreenCapture()
{
    TIconImport_ScnCap* importer = io_.ScreenCaptureImporter();
    TBitmap captured;
    int style = 0;
    // A null importer, a failed capture or an empty bitmap ends here. A warning appears only when
    // the importer left a reason, so a cancelled capture stays silent.
    if (!importer || !importer->GetImage({}, style, &captured) || captured.Width() == 0) {
        if (importer && !importer->LastError.empty())
            QMessageBox::warning(this, windowTitle(), QString::fromStdString(importer->LastError));
        return;
    }
    UsePicture(captured);
}

void TfrmGraph::accept()
{
    // OK is also the default button, so Enter does nothing until a preview exists.
    if (Converter.HasPreview())
        QDialog::accept();
}

void TfrmGraph::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show may prompt for a file; later shows of the same dialog skip it.
    if (activated_)
        return;
    activated_ = true;
    if (!Converter.HasPicture())
        QTimer::singleShot(0, this, &TfrmGraph::OpenAtActivation);
}

void TfrmGraph::SetMode(int mode)
{
    Converter.SetMode(TImageConverter::TMode(mode));
    if (mode == TImageConverter::cmZoomIn || mode == TImageConverter::cmZoomOut)
        ImageMain->setCursor(ZoomCursor(mode == TImageConverter::cmZoomIn));
    else if (mode == TImageConverter::cmFreeMarquee)
        ImageMain->setCursor(Qt::CrossCursor);
    else
        ImageMain->unsetCursor();
    // Scroll bars appear only in modes where the converter reports a scrolling view.
    Qt::ScrollBarPolicy policy = Converter.ViewScrolls() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    ViewArea->setHorizontalScrollBarPolicy(policy);
    ViewArea->setVerticalScrollBarPolicy(policy);
    ViewChanged();
}

void TfrmGraph::ChooseSize(int item)
{
    int width = kConverterSizeItems[std::size_t(item)].Value, height = width;
    if (item == kConverterCustomSizeItem) {
        // The custom dialog edits the converter's custom width and height in place, and whatever
        // values they hold afterwards are used.
        ExecuteCustomSize(this, Converter.CustomWidth, Converter.CustomHeight);
        width = Converter.CustomWidth;
        height = Converter.CustomHeight;
    }
    Converter.SetTargetSize(width, height);
    ViewChanged();
    PreviewChanged();
}

void TfrmGraph::PickTransparent(QPoint point)
{
    Converter.PickTransparent(point.x(), point.y());
    PreviewChanged();
}

void TfrmGraph::PictureChanged()
{
    SourceLabel->setText(QString::fromStdString(Converter.SourceLabel()));
    PageBox->clear();
    for (const std::string& name : Converter.PageNames())
        PageBox->addItem(QString::fromStdString(name));
    // The combo box is refilled on every picture change, then set to the converter's current page.
    PageBox->setCurrentIndex(Converter.Page());
    QImage picture;
    if (Converter.HasPicture()) {
        const TBitmap& page = Converter.CurrentPicture();
        picture = ToQImage(page);
        // Alpha that is all 0 was written by a program that knows none.
        if (page.PixelFormat() == TPixelFormat::pf32bit && !page.HasAlpha())
            picture.reinterpretAsFormat(QImage::Format_RGB32);
    }
    // The picture is stored here, and ViewChanged then applies the shown size and labels again.
    ImageMain->SetPicture(picture, QSize(Converter.ShownWidth(), Converter.ShownHeight()));
    ViewChanged();
}

void TfrmGraph::ViewChanged()
{
    // Reuses the stored image; only the shown size changes on zoom or mode switches.
    ImageMain->SetPicture(ImageMain->Picture(), QSize(Converter.ShownWidth(), Converter.ShownHeight()));
    ImageSizeLabel->setText(QString::fromStdString(Converter.ImageSizeText()));
    ScalingLabel->setText(QString::fromStdString(Converter.ScalingText()));
    SelectedSizeLabel->setText(QString::fromStdString(Converter.SelectedSizeText()));
}

void TfrmGraph::PreviewChanged()
{
    QImage preview;
    if (Converter.HasPreview())
        preview = ToQImage(Converter.PreviewAsIcon());
    QSize size = preview.size();
    // Example: a 32 x 32 preview in the 272 x 276 group lands at (120, 124); the extra 2 pixels
    // leave room for the group's title.
    PreviewImage->SetPicture(preview, size);
    PreviewImage->move(int(std::lround((PreviewGroup->width() - size.width()) / 2.0)),
                       int(std::lround((PreviewGroup->height() - size.height()) / 2.0 + 2)));
    // Starting from the style's standard palette each time resets the background once no
    // transparent colour remains.
    QPalette palette = TransparentField->style()->standardPalette();
    if (Converter.Transparent()) {
        TRgba colour = Converter.TransparentColour();
        palette.setColor(QPalette::Base, QColor(colour.R, colour.G, colour.B));
        TransparentField->clear();
    } else {
        TransparentField->setText("No Transparent Color");
    }
    TransparentField->setPalette(palette);
    OkButton->setEnabled(Converter.HasPreview());
}

void TfrmGraph::PaintFrames(QPainter& painter) const
{
    // Inverted dots show on any picture.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setBrush(Qt::NoBrush);
    if (auto frame = Converter.FreeFrame()) {
        painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
        painter.drawRect(ToQRect(*frame));
    }
    if (auto frame = Converter.FixedFrame()) {
        // The fixed frame is drawn 2 pixels wide so it can be told apart from the free one.
        painter.setPen(QPen(Qt::white, 2, Qt::DotLine));
        painter.drawRect(ToQRect(*frame));
    }
}

bool ExecuteConvertImage(QWidget* parent, TIconIO& io, const std::string& fileName, TBitmap& bitmap,
                         bool& transparent, std::vector<std::filesystem::path>& files, int& x, int& y)
{
    TfrmGraph dialog(io, parent);
    // A file name takes precedence over the bitmap; a bitmap with zero width means no picture was
    // passed in.
    if (!fileName.empty()) {
        // If the file fails to load, a warning is shown and the function returns before the dialog
        // ever appears.
        if (!dialog.OpenFile(fileName)) {
            QMessageBox::warning(parent, dialog.windowTitle(), QString::fromStdString(dialog.Converter.ErrorText));
            return false;
        }
    } else if (bitmap.Width() > 0) {
        dialog.UsePicture(bitmap);
    }
    bool result = false;
    if (dialog.exec() == QDialog::Accepted) {
        // The outputs are written only on acceptance; otherwise bitmap, transparent, x and y keep
        // the caller's values.
        bitmap = dialog.Converter.Preview();
        transparent = dialog.Converter.Transparent();
        x = dialog.Converter.TransparentX();
        y = dialog.Converter.TransparentY();
        result = true;
    }
    // A multi-file selection makes the result true even when the dialog was rejected, so callers
    // must check files as well as the picture.
    if (dialog.ChosenFiles().size() > 1) {
        files.clear();
        for (const QString& file : dialog.ChosenFiles())
            files.push_back(file.toStdString());
        result = true;
    }
    return result;
}
