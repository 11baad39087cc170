/*
 * Tests the camera dialog that saves a picture to a file. The default target is the pictures
 * folder named in user-dirs.dirs, with the library's stem or Untitled plus the chosen format's
 * extension. Format and the open-when-done choice persist in the Camera settings. On OK the
 * picture is stretched to the chosen size, saved and handed to an opener callback. A last test
 * checks that the main window's camera action passes on the grid as it is drawn.
 */
#include "tools/ui/frmCamera.h"

#include "app/Config.h"
#include "app/ui/frmMain.h"

#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {
// A picture of 4 x 4 blocks, each of its own colour.
QImage Blocks(int width, int height)
{
    // For width 64 the blocks are 16 pixels wide; each block's colour differs by row and column,
    // e.g. row 1, column 2 is (120, 60, 135).
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            painter.fillRect(column * width / 4, row * height / 4, width / 4, height / 4,
                             QColor(60 * column, 60 * row, 255 - 40 * (row + column)));
    return picture;
}

// A pictures folder of its own, named in user-dirs.dirs, for its life.
struct TPicturesFolder {
    // homes is declared before pictures, so it already exists when its dir is used here.
    TPicturesFolder() : pictures(homes.dir / "Bilder")
    {
        fs::create_directories(homes.dir / "config");
        std::ofstream(homes.dir / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures.string() << "\"\n";
    }
    TXdgHomes homes;
    fs::path pictures;
};

void ChooseFormat(TfrmCamera& dialog, const QString& extension)
{
    // Formats are found by their extension data, e.g. "PNG".
    dialog.FormatBox->setCurrentIndex(dialog.FormatBox->findData(extension));
}

QString Text(const fs::path& path) { return QString::fromStdString(path.string()); }
}

TEST(CameraDialog, TheTargetFollowsTheLibraryAndTheFormat)
{
    TPicturesFolder folder;
    TTempDir home;
    TConfig config(home / "VexilonPro.ini");
    // With no library the default name is Untitled; with a library it is the library's stem,
    // always in the pictures folder.
    const std::pair<fs::path, fs::path> libraries[] = {{"", folder.pictures / "Untitled.bmp"},
                                                       {"/x/Toolbar.icl", folder.pictures / "Toolbar.bmp"}};
    for (const auto& [library, target] : libraries) {
        TfrmCamera dialog(config, Blocks(64, 48), library, {});
        EXPECT_EQ(dialog.windowTitle(), "Activity -- Camera");
        EXPECT_EQ(dialog.TargetEdit->text(), Text(target));
        EXPECT_EQ(dialog.FormatBox->currentText(), "Windows Bitmap (*.BMP)");
        EXPECT_EQ(dialog.PictureWidth->value(), 64);
        EXPECT_EQ(dialog.PictureHeight->value(), 48);
        EXPECT_TRUE(dialog.OpenWhenDone->isChecked());
    }
    {
        TfrmCamera dialog(config, Blocks(64, 48), "", {});
        dialog.TargetEdit->setText("/x/lib.bmp");
        // Changing the format swaps the typed target's extension.
        ChooseFormat(dialog, "PNG");
        EXPECT_EQ(dialog.TargetEdit->text(), "/x/lib.png");
        EXPECT_EQ(dialog.Extension(), "png");
        dialog.TargetEdit->setText("  ");
        EXPECT_FALSE(dialog.OkButton->isEnabled());
        // A blank target is left as typed when the format changes.
        ChooseFormat(dialog, "TIF");
        EXPECT_EQ(dialog.TargetEdit->text(), "  ");
        dialog.OpenWhenDone->setChecked(false);
    }
    // By the time the dialog is gone, the last format and the unchecked box are in the settings.
    EXPECT_EQ(config.GetString("Camera", "Format"), "tif");
    EXPECT_FALSE(config.GetBool("Camera", "Openwhendone"));
    TfrmCamera dialog(config, Blocks(64, 48), "", {});
    EXPECT_EQ(dialog.FormatBox->currentText(), "Tagged Image File Format (*.TIF)");
    EXPECT_EQ(dialog.TargetEdit->text(), Text(folder.pictures / "Untitled.tif"));
    EXPECT_FALSE(dialog.OpenWhenDone->isChecked());
}

// The picture is stretched over the size asked for, saved in the folders made for it,
// and handed to the desktop when asked; a failed save keeps the dialog open.
TEST(CameraDialog, SavesThePictureStretchedToTheChosenSize)
{
    TPicturesFolder folder;
    TTempDir home;
    TConfig config(home / "VexilonPro.ini");
    QImage picture = Blocks(640, 480);
    QList<QUrl> opened;
    // The opener records each address and reports success.
    TfrmCamera dialog(config, picture, "/x/Toolbar.icl", [&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    dialog.show();
    if (QByteArray shots = qgetenv("VEXILON_SCREENSHOT_DIR"); !shots.isEmpty())
        dialog.grab().save(QString::fromLocal8Bit(shots) + "/camera-dialog.png");
    dialog.PictureWidth->setValue(800);
    dialog.PictureHeight->setValue(600);
    fs::path target = folder.pictures / "Toolbar.bmp";
    dialog.OkButton->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(Text(target))});
    QImage saved(Text(target));
    ASSERT_EQ(saved.size(), QSize(800, 600));
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            // Block centres: in 640 x 480 a block is 160 x 120, centred at (80 + 160c, 60 + 120r);
            // in 800 x 600 it is 200 x 150, centred at (100 + 200c, 75 + 150r).
            QPoint from(80 + 160 * column, 60 + 120 * row), to(100 + 200 * column, 75 + 150 * row);
            EXPECT_EQ(saved.pixel(to), picture.pixel(from)) << row << "," << column;
        }

    // A plain file named "file" stands where a folder would have to be made, so saving below it
    // fails.
    WriteFileBytes(home / "file", {1});
    TfrmCamera failing(config, picture, "", {});
    failing.show();
    failing.TargetEdit->setText(Text(home / "file" / "below.bmp"));
    QString told;
    // The single shot runs inside the message box's modal loop, keeping its text and pressing OK.
    QTimer::singleShot(0, [&told] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            told = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    failing.OkButton->click();
    EXPECT_FALSE(told.isEmpty());
    EXPECT_TRUE(failing.isVisible());
}

TEST(CameraDialog, TheMainWindowHandsOverTheGridAsItIsDrawn)
{
    TXdgHomes xdgHomes;
    TTempDir home;
    TProgramHome programHome(home.Path());
    TConfig config(programHome.SettingsFile());
    TfrmMain window(config, programHome);
    window.show();
    QAction* camera = window.Action("atTool_Camera");
    EXPECT_EQ(camera->shortcut(), QKeySequence("Ctrl+Shift+C"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.MainGrid()->HasPainted(); }));
    window.UpdateIdle();
    // The action stays disabled until the library has an icon.
    EXPECT_FALSE(camera->isEnabled()); // no icons
    TLibraryCommands& commands = window.Commands();
    auto icon = std::make_unique<TQVIcon>();
    icon->AddImage(MakeBmpPage(32, 32, 8));
    commands.Library.Add(std::move(icon));
    commands.Items.AddItems(0, 0);
    window.RefreshView(true, true);
    window.UpdateIdle();
    ASSERT_TRUE(camera->isEnabled());
    QSize shown;
    // The viewport is grabbed before the action fires, to compare with the dialog's preview.
    QImage expected = window.MainGrid()->viewport()->grab().toImage();
    bool same = false;
    // This runs once the camera dialog's modal loop has started; it reads the offered size and
    // preview, then cancels.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<TfrmCamera*>(QApplication::activeModalWidget())) {
            shown = QSize(dialog->PictureWidth->value(), dialog->PictureHeight->value());
            same = dialog->Preview->pixmap().toImage().convertToFormat(QImage::Format_RGB32) ==
                   expected.convertToFormat(QImage::Format_RGB32);
            dialog->CancelButton->click();
        }
    });
    camera->trigger();
    EXPECT_EQ(shown, expected.size());
    EXPECT_TRUE(same);
}
