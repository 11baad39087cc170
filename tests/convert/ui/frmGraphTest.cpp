/*
 * Drives the image-to-icon dialog through ExecuteConvertImage. WhenModal queues a handler that
 * acts on the next modal window of the given type, so each test queues its handlers before calling
 * Run. The fixture writes a logo PNG, a file that is no picture, and an options file. Run hands in
 * a start path or picture and reports the result: the bitmap, the transparent flag and point, and
 * any chosen files. The tests check zoom and marquee drawing by comparing widget grabs, then the
 * open dialog, pages, clipboard, screen capture and custom sizes, including how failures leave the
 * earlier picture.
 */
#include "convert/ui/frmGraph.h"

#include "app/ui/frmCustomSize.h"
#include "convert/IconIO.h"
#include "convert/IconImport_ScnCap.h"
#include "convert/ImageCoders.h"

#include "TestSupport.h"
#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {
constexpr TRgba kBlue{0, 0, 255, 255}, kRed{255, 0, 0, 255};

// A blue ground with a red square from (16, 16) to (48, 48).
TBitmap Logo()
{
    // Blue picture, 64 X 64, with the red square at x and y 16-48.
    TBitmap picture(64, 64, TPixelFormat::pf32bit);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            picture.SetPixel(x, y, x >= 16 && x < 48 && y >= 16 && y < 48 ? kRed : kBlue);
    return picture;
}

struct TConverterFixture {
    TConverterFixture()
    {
        // io must be initialized before Run; logo.png and broken.png serve as start files.
        io.Initialize(dir / "options.ini");
        EXPECT_EQ(WritePng(logo, Logo(), 0), rcOk);
        WriteFileText(dir / "broken.png", "no picture here");
    }
    bool Run(const std::string& start = {}, TBitmap startPicture = {})
    {
        // The start picture is used as the source when no start path is given; an empty one leads
        // to the open dialog.
        result = std::move(startPicture);
        return ExecuteConvertImage(nullptr, io, start, result, transparent, files, x, y);
    }
    TTempDir dir;
    std::filesystem::path logo = dir / "logo.png";
    TIconIO io;
    TBitmap result;
    bool transparent = false;
    std::vector<std::filesystem::path> files;
    int x = -1, y = -1;
};

// Chooses the files in the open dialog: one by name, several by the quoted names
// the dialog's name field takes.
void ChooseInOpenDialog(QFileDialog& dialog, const std::filesystem::path& folder, const QStringList& names)
{
    EXPECT_EQ(dialog.windowTitle(), "Open image");
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
    dialog.setDirectory(QString::fromStdString(folder.string()));
    // One name is typed as it is; several are quoted and space-separated, for example "logo.png"
    // "second.png".
    QString typed = names.size() == 1 ? names.front() : "\"" + names.join("\" \"") + "\"";
    dialog.findChild<QLineEdit*>("fileNameEdit")->setText(typed);
    static_cast<QDialog&>(dialog).accept(); // QFileDialog's own asks the file system model
}

// How many pixels of the row's span show the colours of the picture inverted.
int InvertedPixels(const QImage& before, const QImage& after, int y, int fromX, int toX)
{
    // XOR with 0x00FFFFFF flips red, green and blue but keeps the alpha byte, matching how the
    // frames are drawn inverted.
    int count = 0;
    for (int x = fromX; x < toX; ++x)
        count += after.pixel(x, y) == (before.pixel(x, y) ^ 0x00FFFFFFu);
    return count;
}
}

TEST(ConvertImage, ZoomsSelectsAndPicksTheTransparentColour)
{
    TConverterFixture f;
    WhenModal<TfrmGraph>([&](TfrmGraph& graph) {
        EXPECT_EQ(graph.windowTitle(), "Convert image to icon");
        EXPECT_EQ(graph.SourceLabel->text(), "Source: logo.png");
        EXPECT_EQ(graph.ImageSizeLabel->text(), "Image size: 64 X 64");
        EXPECT_EQ(graph.TransparentField->text(), "No Transparent Color");
        EXPECT_FALSE(graph.OkButton->isEnabled());
        // The default tool zooms in, so the click makes 64 into 80.
        QTest::mouseClick(graph.ImageMain, Qt::LeftButton, {}, QPoint(5, 5)); // zoom in is the first tool
        EXPECT_EQ(graph.ImageSizeLabel->text(), "Image size: 80 X 80");
        EXPECT_EQ(graph.ScalingLabel->text(), "Scaling: 125%");
        EXPECT_EQ(graph.ImageMain->size(), QSize(80, 80));

        graph.Tools->button(TImageConverter::cmFreeMarquee)->click();
        QImage before = graph.ImageMain->grab().toImage();
        QTest::mousePress(graph.ImageMain, Qt::LeftButton, {}, QPoint(8, 8));
        QTest::mouseMove(graph.ImageMain, QPoint(48, 48));
        EXPECT_EQ(graph.SelectedSizeLabel->text(), "Selected size: 40 X 40");
        QImage framed = graph.ImageMain->grab().toImage();
        // Row 8 is the frame's top edge and must be drawn inverted. Row 20 lies inside the frame
        // and must be left as it was.
        EXPECT_GT(InvertedPixels(before, framed, 8, 8, 48), 5);
        EXPECT_EQ(InvertedPixels(before, framed, 20, 20, 40), 0);
        SaveWindowShot(graph, "converter-free-marquee");
        // Releasing removes the frame and makes the selection, which enables OK.
        QTest::mouseRelease(graph.ImageMain, Qt::LeftButton, {}, QPoint(48, 48));
        EXPECT_EQ(graph.SelectedSizeLabel->text(), "Selected size: No");
        EXPECT_EQ(InvertedPixels(before, graph.ImageMain->grab().toImage(), 8, 8, 48), 0);
        EXPECT_TRUE(graph.OkButton->isEnabled());

        graph.Sizes->button(8)->click();        // 256 X 256
        graph.PixelFormats->button(5)->click(); // 32 Bits (alpha)
        EXPECT_EQ(graph.PreviewImage->size(), QSize(256, 256));
        // The 256-pixel preview is centred in a 272 X 276 area and then moved down 2: (8, 12).
        EXPECT_EQ(graph.PreviewImage->pos(), QPoint((272 - 256) / 2, (276 - 256) / 2 + 2));
        // Near the top-left corner, the selected area is blue ground. The field then shows the
        // colour as its background, with no text.
        QTest::mouseClick(graph.PreviewImage, Qt::LeftButton, {}, QPoint(2, 3));
        EXPECT_TRUE(graph.TransparentField->text().isEmpty());
        EXPECT_EQ(graph.TransparentField->palette().color(QPalette::Base), QColor(0, 0, 255));
        EXPECT_EQ(qAlpha(graph.PreviewImage->Picture().pixel(2, 3)), 0);
        EXPECT_EQ(graph.PreviewImage->Picture().pixel(128, 128), qRgb(255, 0, 0));
        graph.OkButton->click();
    });
    // The result has the preview's size and depth, with the pick flag and the preview point (2,
    // 3).
    ASSERT_TRUE(f.Run(f.logo.string()));
    EXPECT_EQ(f.result.Width(), 256);
    EXPECT_EQ(f.result.BitCount(), 32);
    EXPECT_TRUE(f.transparent);
    EXPECT_EQ(std::pair(f.x, f.y), std::pair(2, 3));
    EXPECT_TRUE(f.files.empty());
}

TEST(ConvertImage, FixedMarqueeFollowsThePointerWithoutScrolling)
{
    TConverterFixture f;
    TBitmap big(600, 500, TPixelFormat::pf24bit);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 600; ++x)
            big.SetPixel(x, y, {std::uint8_t(x * 255 / 600), std::uint8_t(y * 255 / 500), 128, 255});
    WhenModal<TfrmGraph>([&](TfrmGraph& graph) {
        // The picture came in directly, with no file, so the label names no source.
        EXPECT_EQ(graph.SourceLabel->text(), "Source:");
        EXPECT_TRUE(graph.ViewArea->horizontalScrollBar()->isVisible());
        graph.Tools->button(TImageConverter::cmFixedMarquee)->click();
        // Fixed-marquee mode hides the scroll bars, and the default target size is 32 X 32.
        EXPECT_FALSE(graph.ViewArea->horizontalScrollBar()->isVisible());
        EXPECT_EQ(graph.SelectedSizeLabel->text(), "Selected size: 32 X 32");
        QImage before = graph.ImageMain->grab().toImage();
        QTest::mouseMove(graph.ImageMain, QPoint(150, 120));
        QImage framed = graph.ImageMain->grab().toImage();
        // The frame's top edge is at row 120 - 32 - 2 = 86, and the part from x 120 to 150 must
        // show inverted.
        EXPECT_GT(InvertedPixels(before, framed, 120 - 32 - 2, 120, 150), 8);
        SaveWindowShot(graph, "converter-fixed-marquee");
        QTest::mouseClick(graph.ImageMain, Qt::LeftButton, {}, QPoint(150, 120));
        // The click takes the 32 X 32 area ending at (150, 120), so the preview's first pixel is
        // picture pixel (118, 88).
        EXPECT_EQ(graph.Converter.Preview().Pixel(0, 0), big.Pixel(150 - 32, 120 - 32));
        graph.reject();
    });
    // Closing with reject makes Run return false.
    EXPECT_FALSE(f.Run({}, big));
}

TEST(ConvertImage, TheOpenDialogComesFirstAndSeveralFilesAreHandedBack)
{
    TConverterFixture f;
    WriteFileBytes(f.dir / "second.png", ReadFileBytes(f.logo));
    // With no start file and no picture, the open dialog comes first.
    WhenModal<QFileDialog>([&](QFileDialog& dialog) { ChooseInOpenDialog(dialog, f.dir.Path(), {"logo.png", "second.png"}); });
    EXPECT_TRUE(f.Run());
    // Choosing more than one file returns the paths, in order, and leaves the result bitmap empty.
    EXPECT_EQ(f.files, (std::vector<std::filesystem::path>{f.logo, f.dir / "second.png"}));
    EXPECT_EQ(f.result.Width(), 0);

    TConverterFixture cancelled;
    WhenModal<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(cancelled.Run());
}

TEST(ConvertImage, AFileThatFailsAtActivationBringsTheOpenDialogBack)
{
    TConverterFixture f;
    int dialogs = 0;
    // The handlers are nested so that each is queued before the window it answers can appear.
    // broken.png fails at activation and the open dialog is shown a second time, where logo.png is
    // taken.
    WhenModal<QFileDialog>([&](QFileDialog& dialog) {
        ++dialogs;
        WhenModal<QFileDialog>([&](QFileDialog& again) {
            ++dialogs;
            WhenModal<TfrmGraph>([&](TfrmGraph& graph) {
                EXPECT_EQ(graph.SourceLabel->text(), "Source: logo.png");
                graph.WholeButton->click();
                graph.OkButton->click();
            });
            ChooseInOpenDialog(again, f.dir.Path(), {"logo.png"});
        });
        ChooseInOpenDialog(dialog, f.dir.Path(), {"broken.png"});
    });
    EXPECT_TRUE(f.Run());
    EXPECT_EQ(dialogs, 2);
    // The whole 64-pixel logo shrinks to the default 32 X 32, so the red square covers 8-24 and
    // (16, 16) is red.
    EXPECT_EQ(f.result.Width(), 32);
    EXPECT_EQ(f.result.Pixel(16, 16), kRed);

    // A start file that fails is told, and nothing more happens.
    QString told;
    WhenModal<QMessageBox>([&](QMessageBox& box) {
        told = box.text();
        box.accept();
    });
    // A start file that fails shows a message box and Run returns false, with no further windows.
    EXPECT_FALSE(f.Run((f.dir / "broken.png").string()));
    EXPECT_FALSE(told.isEmpty());
}

TEST(ConvertImage, CustomSizeRemembersItsValues)
{
    TConverterFixture f;
    TBitmap big(300, 200, TPixelFormat::pf24bit);
    WhenModal<TfrmGraph>([&](TfrmGraph& graph) {
        graph.WholeButton->click();
        WhenModal<TfrmCustomSize>([](TfrmCustomSize& size) {
            EXPECT_EQ(size.WidthBox->value(), 32);
            size.WidthBox->setValue(128);
            size.HeightBox->setValue(100);
            size.accept();
        });
        // The custom-size item opens TfrmCustomSize, which starts at 32 wide. Accepting sets the
        // preview to 128 X 100.
        graph.Sizes->button(kConverterCustomSizeItem)->click();
        EXPECT_EQ(graph.PreviewImage->size(), QSize(128, 100));
        graph.Sizes->button(0)->click();
        WhenModal<TfrmCustomSize>([](TfrmCustomSize& size) {
            EXPECT_EQ(size.HeightBox->value(), 100);
            size.reject();
        });
        // The box shows the remembered 100. Cancelling it still leaves the preview at the
        // remembered 128 X 100.
        graph.Sizes->button(kConverterCustomSizeItem)->click();
        EXPECT_EQ(graph.PreviewImage->size(), QSize(128, 100));
        graph.OkButton->click();
    });
    ASSERT_TRUE(f.Run({}, big));
    EXPECT_EQ(std::pair(f.result.Width(), f.result.Height()), std::pair(128, 100));
}

TEST(ConvertImage, PicturesComeFromPagesTheClipboardAndTheScreenCapture)
{
    TConverterFixture f;
    std::vector<TRgba> global{kRed, kBlue};
    std::vector<TGifFrame> frames{{0, 0, 8, 8, {}, std::vector<std::uint8_t>(64, 0)},
                                  {0, 0, 8, 8, {}, std::vector<std::uint8_t>(64, 1)}};
    // Two 8 X 8 frames, the first red and the second blue.
    WriteFileBytes(f.dir / "two.gif", MakeGif(8, 8, global, frames));
    QImage pasted(20, 10, QImage::Format_RGB32);
    pasted.fill(Qt::green);
    QApplication::clipboard()->setImage(pasted);
    // The failures' reasons as the capture gives them, then what the converter tells.
    const std::pair<const char*, const char*> failures[] = {
        {"", "User canceled."},
        {"The desktop did not take the screenshot.", "The desktop did not take the screenshot."},
    };
    int captures = 0;
    // The first two captures fail with the listed reasons; the third returns a 30 X 40 picture.
    f.io.ScreenCaptureImporter()->CaptureProvider = [&](TBitmap& bitmap, int& style, std::string& error) {
        if (std::size_t failure = std::size_t(captures++); failure < std::size(failures)) {
            error = failures[failure].first;
            return false;
        }
        bitmap = TBitmap(30, 40, TPixelFormat::pf24bit);
        style = 0;
        return true;
    };
    WhenModal<TfrmGraph>([&](TfrmGraph& graph) {
        ASSERT_EQ(graph.PageBox->count(), 2);
        graph.PageBox->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, so the signal is sent by hand to choose page 1.
        emit graph.PageBox->activated(1);
        EXPECT_EQ(graph.Converter.Page(), 1);
        EXPECT_EQ(graph.ImageMain->Picture().pixel(3, 3), qRgb(0, 0, 255));

        ASSERT_TRUE(graph.PasteButton->isEnabled());
        graph.PasteButton->click();
        EXPECT_EQ(graph.ImageSizeLabel->text(), "Image size: 20 X 10");
        // A pasted picture replaces the loaded file and has one page.
        EXPECT_EQ(graph.PageBox->count(), 1);

        // An empty reason is shown as "User canceled."; any other reason is shown as given. After
        // each failure the pasted 20 X 10 picture stays.
        for (const auto& [reason, shown] : failures) {
            QString told;
            WhenModal<QMessageBox>([&](QMessageBox& box) {
                told = box.text();
                box.accept();
            });
            graph.CaptureButton->click();
            EXPECT_EQ(told, shown);
            EXPECT_EQ(graph.ImageSizeLabel->text(), "Image size: 20 X 10");
        }
        graph.CaptureButton->click();
        EXPECT_EQ(graph.ImageSizeLabel->text(), "Image size: 30 X 40");
        graph.reject();
    });
    EXPECT_FALSE(f.Run((f.dir / "two.gif").string()));
    // Two failed captures and one that worked.
    EXPECT_EQ(captures, 3);
}

TEST(ConvertImage, APictureThatCannotBeReadLeavesTheOldOne)
{
    TConverterFixture f;
    WhenModal<TfrmGraph>([&](TfrmGraph& graph) {
        ASSERT_EQ(graph.ImageSizeLabel->text(), "Image size: 64 X 64");
        // Too wide for a bitmap: the clipboard's picture is told and not used.
        QImage huge(TBitmap::kMaxSide + 1, 1, QImage::Format_RGB32);
        huge.fill(Qt::green);
        QApplication::clipboard()->setImage(huge);
        QString told;
        WhenModal<QMessageBox>([&](QMessageBox& box) {
            told = box.text();
            box.accept();
        });
        graph.PasteButton->click();
        // The paste is refused with a message, and the logo stays shown with its red square at
        // (20, 20).
        EXPECT_TRUE(told.contains("too large")) << told.toStdString();
        EXPECT_EQ(graph.ImageSizeLabel->text(), "Image size: 64 X 64");
        EXPECT_EQ(graph.ImageMain->Picture().pixel(20, 20), qRgb(255, 0, 0));
        // A file that does not open from "Open Images..." keeps the picture too, silently.
        WhenModal<QFileDialog>([&](QFileDialog& dialog) { ChooseInOpenDialog(dialog, f.dir.Path(), {"broken.png"}); });
        graph.OpenButton->click();
        // A failed open from the Open button shows no message and keeps the source, size and
        // picture.
        EXPECT_EQ(graph.SourceLabel->text(), "Source: logo.png");
        EXPECT_EQ(graph.ImageSizeLabel->text(), "Image size: 64 X 64");
        EXPECT_EQ(graph.ImageMain->Picture().pixel(20, 20), qRgb(255, 0, 0));
        graph.reject();
    });
    EXPECT_FALSE(f.Run(f.logo.string()));
}
