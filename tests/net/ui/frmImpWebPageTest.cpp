/*
 * Drives the TfrmImpWebPage dialog with six generated pictures. The type and size combos filter
 * the shared TQVImageFileList, and the view's selection enables the delete action. Pressing
 * Extract lets CreateIconsFromWebImages build icons into the target list. Thumbnails load in the
 * background, so each test waits for the loader before acting. WhenModal supplies the steps taken
 * while the dialog is open modally. The close-after-extract choice is kept in the TConfig under
 * ImportWeb.
 */
#include "net/ui/frmImpWebPage.h"

#include "UiTestSupport.h"
#include "app/Config.h"
#include "icon/QVIconList.h"
#include "views/ImageFixtures.h"
#include "views/ui/ImageFileLoader.h"
#include "views/ui/QVImageListView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
constexpr TRgba kRed{255, 0, 0, 255}, kGreen{0, 160, 0, 255}, kBlue{0, 0, 255, 255};

struct TWebPage {
    TPictureFolder folder{{{"logo.gif", 100, 20, kRed},
                           {"button.png", 32, 32, kGreen},
                           {"banner.gif", 200, 60, kBlue},
                           {"photo.jpg", 300, 200, kGreen},
                           {"dot.bmp", 16, 16, kBlue},
                           {"arrow.gif", 24, 24, kGreen}}};
    // The settings file lives in the same temporary folder as the pictures.
    TConfig config{folder.dir / "VexilonPro.ini"};
    TQVIconList target;
};

// Also emits activated, because setCurrentIndex alone does not. This way a handler connected to
// activated runs as it would for a user's choice.
void Choose(QComboBox& combo, const char* entry)
{
    int index = combo.findText(entry);
    // An ASSERT inside a helper returns only from the helper. The failure is still recorded for
    // the test.
    ASSERT_GE(index, 0) << entry;
    combo.setCurrentIndex(index);
    emit combo.activated(index);
}

// Waits until the dialog's pictures are loaded.
void WaitLoaded(TfrmImpWebPage& dialog)
{
    // Polls Busy for up to 10 seconds while events are processed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.Loader()->Busy(); }, 10000));
}
}

TEST(ImportWebImages, TheTypeAndSizeListsFilterTheThumbnails)
{
    TWebPage page;
    TQVImageFileList images;
    for (const auto& file : page.folder.files)
        images.AddPending(file, file.filename().string());
    TfrmImpWebPage dialog(page.config, images, page.target);
    dialog.show();
    WaitLoaded(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Extract icons ");
    EXPECT_EQ(ListedCaptions(images).size(), 6u);
    EXPECT_EQ(dialog.combType->currentText(), "All Formats");
    EXPECT_EQ(dialog.combSize->currentText(), "All Sizes");
    Choose(*dialog.combType, "GIF");
    Choose(*dialog.combSize, "Small");
    // GIF and Small keep logo.gif (100x20) and arrow.gif (24x24). banner.gif (200x60) is Medium.
    EXPECT_EQ(ListedCaptions(images), (std::vector<std::string>{"logo.gif", "arrow.gif"}));
    // The view's source holds only the two listed pictures.
    EXPECT_EQ(dialog.View()->Source()->Count(), 2);
    SaveWindowShot(dialog, "ImportWebImagesFiltered");
    Choose(*dialog.combSize, "Medium");
    EXPECT_EQ(ListedCaptions(images), std::vector<std::string>{"banner.gif"});
    Choose(*dialog.combType, "All Formats");
    Choose(*dialog.combSize, "All Sizes");
    EXPECT_EQ(ListedCaptions(images).size(), 6u);
    // Delete works on the selection of the view.
    EXPECT_FALSE(dialog.atDelete->isEnabled());
    // A click at (60, 50) selects the first thumbnail, logo.gif, which the delete then removes.
    QTest::mouseClick(dialog.View(), Qt::LeftButton, {}, QPoint(60, 50));
    EXPECT_TRUE(dialog.atDelete->isEnabled());
    dialog.atDelete->trigger();
    EXPECT_EQ(ListedCaptions(images).size(), 5u);
    EXPECT_EQ(images.IndexOf(page.folder.files[0]), -1);
}

TEST(ImportWebImages, CreateIconsMakesAnIconOfEveryListedPicture)
{
    TWebPage page;
    // broken.png is placed at files[2] and written damaged, so it never loads.
    page.folder.files.insert(page.folder.files.begin() + 2, page.folder.dir / "broken.png");
    WriteDamagedPicture(page.folder.files[2]);
    WhenModal<TfrmImpWebPage>([](TfrmImpWebPage& dialog) {
        WaitLoaded(dialog);
        SaveWindowShot(dialog, "ImportWebImages");
        Choose(*dialog.combSize, "Small"); // logo, button, dot, arrow; not the broken one
        // Selecting one picture does not narrow the extraction: all four listed pictures become
        // icons.
        dialog.View()->Source()->SetSelected(1, true);
        QTest::mouseClick(dialog.btnExtract, Qt::LeftButton);
    });
    bool closeAfter = false;
    // With a null parent, the function opens the dialog modally on the given files and returns
    // true when Extract ended it.
    ASSERT_TRUE(CreateIconsFromWebImages(nullptr, page.config, page.folder.files, page.target, closeAfter));
    EXPECT_TRUE(closeAfter); // the setting's default
    EXPECT_EQ(IconNames(page.target), (std::vector<std::string>{"logo.gif", "button.png", "dot.bmp", "arrow.gif"}));
    const TQVIcon& logo = *page.target.Items(0);
    const TIconPage& first = logo.Resource().Pages.at(0);
    EXPECT_EQ(std::pair(first.Width, first.Height), std::pair(100, 20));
    // Drawing at the page's own 100x20 size gives red in both corners, so the picture was not
    // scaled.
    TBitmap drawn(100, 20, TPixelFormat::pf32bit);
    int width = 100, height = 20, bits = first.BitCount;
    logo.Draw(drawn, {0, 0, 100, 20}, width, height, bits);
    EXPECT_EQ(drawn.Pixel(0, 0), kRed);
    EXPECT_EQ(drawn.Pixel(99, 19), kRed);
}

TEST(ImportWebImages, WithoutReadablePicturesTheUserIsTold)
{
    TWebPage page;
    std::vector<std::filesystem::path> broken{page.folder.dir / "a.png", page.folder.dir / "b.png"};
    for (const auto& file : broken)
        WriteDamagedPicture(file);
    QString told;
    WhenModal<TfrmImpWebPage>([&](TfrmImpWebPage& dialog) {
        WaitLoaded(dialog);
        // The message box opens from within the dialog's extract step, so its handler is
        // registered inside the dialog's handler.
        WhenModal<QMessageBox>([&](QMessageBox& box) {
            told = box.text();
            box.accept();
        });
        dialog.atExtract->trigger();
    });
    bool closeAfter = false;
    // Returns true even though no icon was made, because Extract was still chosen.
    EXPECT_TRUE(CreateIconsFromWebImages(nullptr, page.config, broken, page.target, closeAfter));
    EXPECT_EQ(told, "Cannot find any icons");
    EXPECT_EQ(page.target.Count(), 0);
}

TEST(ImportWebImages, TheCloseSettingIsStoredAndReadBack)
{
    TWebPage page;
    const struct {
        bool tick, extract, shown; // shown: the state the box opens with
    } rounds[] = {{false, false, true}, {true, true, false}, {false, true, true}};
    for (const auto& round : rounds) {
        bool shown = !round.tick;
        WhenModal<TfrmImpWebPage>([&](TfrmImpWebPage& dialog) {
            shown = dialog.ckClose->isChecked();
            if (dialog.ckClose->isChecked() != round.tick)
                QTest::mouseClick(dialog.ckClose, Qt::LeftButton);
            WaitLoaded(dialog);
            QTest::mouseClick(round.extract ? dialog.btnExtract : dialog.btnCancel, Qt::LeftButton);
        });
        // closeAfter starts opposite to the tick, so a value left unchanged would fail the check.
        bool closeAfter = !round.tick;
        EXPECT_EQ(CreateIconsFromWebImages(nullptr, page.config, {page.folder.files[1]}, page.target, closeAfter),
                  round.extract);
        EXPECT_EQ(shown, round.shown);
        if (round.extract) {
            EXPECT_EQ(closeAfter, round.tick);
        }
        ASSERT_TRUE(page.config.Save());
        TConfig again(page.config.FileName());
        EXPECT_EQ(again.GetBool("ImportWeb", "CloseAfterExtract"), round.tick);
        // Reloading brings the config back in line with the file before the next round.
        page.config.Load();
    }
}
