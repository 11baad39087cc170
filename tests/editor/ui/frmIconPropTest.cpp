/*
 * Drives the TfrmIconProp editor window with a real window shown. It lists pages, deletes them,
 * clicks to make a colour transparent, converts to a new format and saves a page. TEditorFixture
 * owns the icon, a TIconIO on a temporary settings file and the editor. It counts the editor's
 * OnIconChanged and OnIconRepaint calls. Modal questions and dialogs are answered through
 * OnNextModal, queued before the call that opens them.
 */
#include "convert/IconIO.h"
#include "editor/PageView.h"
#include "editor/ui/frmConvertFormat.h"
#include "editor/ui/frmIconProp.h"
#include "icon/PageImage.h"

#include "TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
// The click on the page view goes through the window, as the user's does.
#define QTEST_QPA_MOUSE_HANDLING
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {
struct TEditorFixture {
    TEditorFixture()
    {
        io.Initialize(dir / "VexilonPro.ini");
        // The two counters show which callback each command uses. Delete and convert are expected
        // to report a change, and a transparency click only a repaint.
        editor.OnIconChanged = [this](TfrmIconProp&) { ++changes; };
        editor.OnIconRepaint = [this](TfrmIconProp&) { ++repaints; };
        editor.resize(216, 184);
        // The window is shown so the page view has real geometry and mouse clicks reach it.
        editor.show();
    }
    // Pages of the given formats, in order; each page's pixels differ from the others'.
    void AddPages(const std::vector<std::tuple<int, int, int>>& formats)
    {
        for (auto [width, height, bits] : formats)
            ASSERT_TRUE(icon.AddImage(MakeBmpPage(width, height, bits, icon.ImageCount()))) << icon.LastError();
    }
    QStringList Entries() const
    {
        QStringList entries;
        for (int i = 0; i < editor.Formats()->count(); ++i)
            entries << editor.Formats()->itemText(i);
        return entries;
    }
    TTempDir dir;
    TIconIO io;
    TQVIcon icon;
    TfrmIconProp editor{io};
    int changes = 0;
    int repaints = 0;
};

TBytes PageBytes(const TQVIcon& icon, int index)
{
    return TBytes(icon.ImageBits(index), icon.ImageBits(index) + icon.ImageSize(index));
}

// With VEXILON_SCREENSHOT_DIR set, saves the widget as NAME.png there to be looked at.
void SaveScreenshot(QWidget& widget, const QString& name)
{
    QByteArray folder = qgetenv("VEXILON_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        EXPECT_TRUE(widget.grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png")) << name.toStdString();
}

// Runs the handler on the next modal dialog or message box of the given kind.
template <class TDialog>
void OnNextModal(std::function<void(TDialog&)> handler)
{
    // The zero-delay timer fires once an event loop runs, and that is the modal's own loop, so the
    // handler is queued before the opening call. If the active modal widget is not of the given
    // type, the handler is skipped.
    QTimer::singleShot(0, [handler] {
        if (auto* dialog = qobject_cast<TDialog*>(QApplication::activeModalWidget()))
            handler(*dialog);
    });
}
}

TEST(IconEditor, DeleteNeedsMoreThanOnePage)
{
    TEditorFixture fixture;
    // With no icon set, both delete and save are disabled.
    EXPECT_FALSE(fixture.editor.Action("atDeleteFormat")->isEnabled()); // no icon
    EXPECT_FALSE(fixture.editor.Action("atTool_SavePNG")->isEnabled());
    fixture.AddPages({{32, 32, 8}});
    fixture.editor.SetIcon(&fixture.icon);
    EXPECT_EQ(fixture.Entries(), QStringList{"32x32, 256 Color"});
    EXPECT_FALSE(fixture.editor.Action("atDeleteFormat")->isEnabled());
    EXPECT_TRUE(fixture.editor.Action("atTool_SavePNG")->isEnabled());
    // With one page, the delete command neither asks nor removes.
    fixture.editor.DeleteFormat(); // asks nothing, does nothing
    EXPECT_EQ(fixture.icon.ImageCount(), 1);
    // The other commands work on the one page.
    fixture.editor.MakeTransparent(0, 0);
    // MakeTransparent(0, 0) leaves the page's pixel at (0, 0) with zero alpha.
    EXPECT_EQ(DecodePage({fixture.icon.ImageBits(0), fixture.icon.ImageSize(0)}).Pixel(0, 0).A, 0);
    fixture.AddPages({{16, 16, 4}});
    fixture.editor.SetIcon(&fixture.icon);
    // Setting the icon again after adding a page refreshes which actions are enabled.
    EXPECT_TRUE(fixture.editor.Action("atDeleteFormat")->isEnabled());
}

TEST(IconEditor, ListsTheFirstSixteenPagesAndShowsTheFirst)
{
    TEditorFixture fixture;
    for (int i = 0; i < 18; ++i)
        fixture.AddPages({{10 + i, 10 + i, 4}});
    fixture.editor.SetIcon(&fixture.icon);
    QStringList entries = fixture.Entries();
    ASSERT_EQ(entries.size(), 16);
    EXPECT_EQ(entries.front(), "10x10, 16 Color");
    EXPECT_EQ(entries.back(), "25x25, 16 Color");
    // The first page is selected.
    EXPECT_EQ(fixture.editor.Formats()->currentIndex(), 0);
    // The first page, centred at 1:1: left = top = (130 - 10) / 2.
    EXPECT_EQ(fixture.editor.PageView()->geometry(), QRect(60, 60, 10, 10));
    // Without an icon the list is empty and the view keeps its picture.
    fixture.editor.SetIcon(nullptr);
    EXPECT_EQ(fixture.editor.Formats()->count(), 0);
    EXPECT_EQ(fixture.editor.PageView()->pixmap().size(), QSize(10, 10));
}

TEST(IconEditor, DeleteAsksAndOnlyYesRemovesThePage)
{
    TEditorFixture fixture;
    fixture.AddPages({{16, 16, 4}, {32, 32, 8}, {48, 48, 24}});
    fixture.icon.Modified = false; // as after loading
    fixture.editor.SetIcon(&fixture.icon);
    std::vector<TBytes> before;
    for (int i = 0; i < 3; ++i)
        before.push_back(PageBytes(fixture.icon, i));
    fixture.editor.Formats()->setCurrentIndex(1);
    // No and Cancel each leave the pages, Modified, the change count and the selection as they
    // were.
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Cancel}) {
        QString question;
        OnNextModal<QMessageBox>([&question, answer](QMessageBox& box) {
            question = box.text();
            box.button(answer)->click();
        });
        fixture.editor.DeleteFormat();
        EXPECT_EQ(question, "Are you sure you want remove this format?");
        ASSERT_EQ(fixture.icon.ImageCount(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(PageBytes(fixture.icon, i), before[std::size_t(i)]);
        EXPECT_FALSE(fixture.icon.Modified);
        EXPECT_EQ(fixture.changes, 0);
        EXPECT_EQ(fixture.editor.Formats()->currentIndex(), 1);
    }
    // Yes removes the selected page 1, and pages 0 and 2 close up. The list is rebuilt with the
    // first entry selected. The icon is marked modified, and OnIconChanged fires once.
    OnNextModal<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
    fixture.editor.DeleteFormat();
    ASSERT_EQ(fixture.icon.ImageCount(), 2);
    EXPECT_EQ(PageBytes(fixture.icon, 0), before[0]);
    EXPECT_EQ(PageBytes(fixture.icon, 1), before[2]);
    EXPECT_EQ(fixture.Entries(), (QStringList{"16x16, 16 Color", "48x48, True Color"}));
    EXPECT_EQ(fixture.editor.Formats()->currentIndex(), 0);
    EXPECT_TRUE(fixture.icon.Modified);
    EXPECT_EQ(fixture.changes, 1);
}

TEST(IconEditor, AClickOnThePageMakesItsColourTransparent)
{
    TEditorFixture fixture;
    fixture.AddPages({{16, 16, 8}, {32, 32, 4}});
    fixture.editor.SetIcon(&fixture.icon);
    fixture.editor.Formats()->setCurrentIndex(1);
    // The 32 x 32 page is shown at 1:1, so the click at (3, 0) picks the page's pixel (3, 0).
    QTest::mouseClick(fixture.editor.PageView(), Qt::LeftButton, {}, QPoint(3, 0));
    // The page holds palette index (x + 2y + 1) & 15: index 4 is at (3, 0), (1, 1), (19, 8) ...
    TBitmap page = DecodePage({fixture.icon.ImageBits(1), fixture.icon.ImageSize(1)});
    int cleared = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            bool chosenColour = ((x + 2 * y + 1) & 15) == 4;
            EXPECT_EQ(page.Pixel(x, y).A, chosenColour ? 0 : 255) << x << "," << y;
            cleared += chosenColour;
        }
    // In each of 32 rows, x + 2y + 1 hits index 4 mod 16 twice among 32 columns, giving 64.
    EXPECT_EQ(cleared, 64);
    // The view shows the panel through them, and the main window is asked to repaint.
    QImage shown = fixture.editor.PageView()->pixmap().toImage();
    // (1, 1) holds index 4 and now shows teal. (0, 0) holds index 1 and keeps its colour.
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(0, 128, 128));
    EXPECT_NE(shown.pixelColor(0, 0), QColor(0, 128, 128));
    // The click asks the main window to repaint but does not count as a change of the icon.
    EXPECT_EQ(fixture.repaints, 1);
    EXPECT_EQ(fixture.changes, 0);
    // The first page was not touched.
    EXPECT_EQ(DecodePage({fixture.icon.ImageBits(0), fixture.icon.ImageSize(0)}).Pixel(3, 0).A, 255);
}

TEST(IconEditor, ALargePageIsShownScaledIntoTheView)
{
    TEditorFixture fixture;
    ASSERT_TRUE(fixture.icon.AddImage(MakePngPage(256, 256, true)));
    fixture.editor.SetIcon(&fixture.icon);
    EXPECT_EQ(fixture.Entries(), QStringList{"256x256, Windows XP"});
    // The 256 x 256 page is shown at 128 x 128 and fills the view from (1, 1).
    EXPECT_EQ(fixture.editor.PageView()->geometry(), QRect(1, 1, 128, 128));
    SaveScreenshot(fixture.editor, "editor-256");
    // A click on the shown pixel (64, 0) picks the page's pixel (128, 0): black, as are
    // all the checker's black squares.
    QTest::mouseClick(fixture.editor.PageView(), Qt::LeftButton, {}, QPoint(64, 0));
    TBitmap page = DecodePage({fixture.icon.ImageBits(0), fixture.icon.ImageSize(0)});
    EXPECT_EQ(page.Pixel(128, 0).A, 0);
    EXPECT_EQ(page.Pixel(252, 252).A, 0);
    // (132, 0) lies one square to the right, is white and keeps full alpha.
    EXPECT_EQ(page.Pixel(132, 0).A, 255);
}

TEST(IconEditor, ConvertDialogStartsOnThePagesFormat)
{
    struct TCase {
        int Width, Height, BitCount;
        QString Size, Depth;
        int CustomWidth, CustomHeight;
    };
    const TCase cases[] = {
        {32, 32, 32, "32 X 32", "True Colors (24 Bits)", 32, 32},
        {20, 20, 8, "Custom", "256 Colors (8bpp)", 20, 20},
    };
    for (const TCase& test : cases) {
        TEditorFixture fixture;
        fixture.AddPages({{test.Width, test.Height, test.BitCount}});
        fixture.editor.SetIcon(&fixture.icon);
        bool shown = false;
        // The handler only inspects the dialog's starting state and cancels. No page may be added,
        // and OnIconChanged must not fire.
        OnNextModal<TfrmConvertFormat>([&](TfrmConvertFormat& dialog) {
            shown = true;
            EXPECT_EQ(dialog.windowTitle(), "Convert Icon Format");
            EXPECT_EQ(dialog.Sizes->checkedButton()->text(), test.Size);
            EXPECT_EQ(dialog.PixelFormats->checkedButton()->text(), test.Depth);
            EXPECT_EQ(dialog.WidthBox->value(), test.CustomWidth);
            EXPECT_EQ(dialog.HeightBox->value(), test.CustomHeight);
            bool custom = test.Size == "Custom";
            EXPECT_EQ(dialog.CustomGroup->isEnabled(), custom);
            EXPECT_EQ(dialog.WidthBox->isEnabled(), custom);
            // OK is enabled from the start.
            EXPECT_TRUE(dialog.OkButton->isEnabled());
            SaveScreenshot(dialog, QString("convert-%1x%2").arg(test.Width).arg(test.Height));
            dialog.reject();
        });
        fixture.editor.ConvertFormat();
        EXPECT_TRUE(shown) << test.Width;
        EXPECT_EQ(fixture.icon.ImageCount(), 1);
        EXPECT_EQ(fixture.changes, 0); // cancelled
    }
}

TEST(IconEditor, ConvertAddsThePageOfTheChosenFormat)
{
    TEditorFixture fixture;
    fixture.AddPages({{32, 32, 8}, {32, 32, 24}});
    fixture.editor.SetIcon(&fixture.icon);
    // Page 1, the 24-bit 32 x 32 page, is selected, so the conversion must start from it.
    fixture.editor.Formats()->setCurrentIndex(1);
    QString refused;
    bool stayedOpen = false;
    OnNextModal<TfrmConvertFormat>([&](TfrmConvertFormat& dialog) {
        // A format the icon has: said so, and the dialog stays.
        dialog.Sizes->button(2)->setChecked(true);      // 32 X 32
        dialog.PixelFormats->button(2)->setChecked(true); // 256 Colors
        // The refusal box's handler is queued inside the dialog's handler, so it catches the
        // message box that the first accept opens.
        OnNextModal<QMessageBox>([&refused](QMessageBox& box) {
            refused = box.text();
            box.accept();
        });
        dialog.accept();
        // After the refusal the dialog is still visible and not accepted, so the second accept
        // below closes it.
        stayedOpen = dialog.isVisible() && dialog.result() != QDialog::Accepted;
        dialog.Sizes->button(kCustomSizeItem)->setChecked(true);
        dialog.WidthBox->setValue(40);
        dialog.HeightBox->setValue(24);
        dialog.PixelFormats->button(1)->setChecked(true); // 16 Colors
        // 40 x 24 at 4 bits is not in the icon, so this accept adds it as a third page and closes
        // the dialog.
        dialog.accept();
    });
    fixture.editor.ConvertFormat();
    EXPECT_EQ(refused, "This icon format has already exists");
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(fixture.icon.ImageCount(), 3);
    TPageFormat added = ReadPageFormat({fixture.icon.ImageBits(2), fixture.icon.ImageSize(2)});
    EXPECT_EQ(added.Width, 40);
    EXPECT_EQ(added.Height, 24);
    EXPECT_EQ(added.BitCount, 4);
    EXPECT_EQ(fixture.Entries().back(), "40x24, 16 Color");
    EXPECT_EQ(fixture.changes, 1);
    // Made from the selected page, not from another: the same bytes as converting it directly.
    auto direct = [&](int page) {
        TQVIcon copy;
        copy.Assign(fixture.icon);
        EXPECT_TRUE(copy.AddConvertedImage(page, 40, 24, 4));
        int last = copy.ImageCount() - 1;
        return TBytes(copy.ImageBits(last), copy.ImageBits(last) + copy.ImageSize(last));
    };
    TBytes made(fixture.icon.ImageBits(2), fixture.icon.ImageBits(2) + fixture.icon.ImageSize(2));
    EXPECT_EQ(made, direct(1));
    EXPECT_NE(made, direct(0));
}

TEST(IconEditor, SavesTheSelectedPageUnderTheChosenNameAfterAskingToReplaceIt)
{
    TEditorFixture fixture;
    fixture.AddPages({{16, 16, 4}, {32, 32, 24}});
    fixture.editor.SetIcon(&fixture.icon);
    fixture.editor.Formats()->setCurrentIndex(1);
    std::filesystem::path target = fixture.dir / "my icon.png";
    WriteFileBytes(target, {1, 2, 3});
    QString title, filter, replaceQuestion;
    OnNextModal<QFileDialog>([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        filter = dialog.nameFilters().join(";;");
        // This handler is queued before accepting, since the existing file brings up a replace
        // question.
        OnNextModal<QMessageBox>([&replaceQuestion](QMessageBox& box) {
            replaceQuestion = box.text();
            box.button(QMessageBox::Yes)->click();
        });
        dialog.selectFile(QString::fromStdString(target.string()));
        static_cast<QDialog&>(dialog).accept();
    });
    // Tag 4 is the PNG format, so the dialog offers only the PNG filter.
    fixture.editor.SavePage(4);
    EXPECT_EQ(title.toStdString(), "Save image page to file");
    EXPECT_EQ(filter.toStdString(), "Portable Network Graphics (*.png)");
    EXPECT_TRUE(replaceQuestion.contains("already exists")) << replaceQuestion.toStdString();
    // The 32 x 32 page read back: a PNG of its size.
    TQVIconList read;
    int count = 0;
    ASSERT_TRUE(fixture.io.ImportFile(read, target, count)) << fixture.io.LastError;
    ASSERT_EQ(read.Count(), 1);
    ASSERT_EQ(read.Items(0)->ImageCount(), 1);
    // The size read back shows the selected 32 x 32 page was written, not the 16 x 16 one.
    EXPECT_EQ(read.Items(0)->Resource().Pages[0].Width, 32);
    EXPECT_EQ(read.Items(0)->Resource().Pages[0].Height, 32);
}
