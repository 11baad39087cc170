/*
 * Drives the HTML gallery dialog and its progress window through their Qt widgets, keeping the
 * stored settings in a config file inside a temporary folder. Each test builds a TGrid of
 * generated icons, some of them selected. It then constructs TfrmHTML from the config, the grid's
 * items, a library path and a URL opener, and reads or changes the widgets directly. Settings go
 * from the config into the dialog when it is constructed, and from the dialog back into the config
 * when it closes. Generation runs under a modal TfrmGenerating, which the tests reach through
 * QApplication::activeModalWidget from timers started before the blocking OK click. Screenshots
 * are written only when the screenshot environment variable names a folder.
 */
#include "html/ui/frmHTML.h"

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "app/Config.h"
#include "html/ui/frmGenerating.h"
#include "platform/XdgFolders.h"
#include "views/SPIconList2.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {
// Owns the icon list and the item view bound to it; list is declared first, so it is built before
// items and destroyed after it, keeping the bound pointer valid for as long as items lives.
struct TGrid {
    TQVIconList list;
    TSPIconList2 items;
    explicit TGrid(int count, std::vector<int> selected = {})
    {
        for (int i = 0; i < count; ++i) {
            auto icon = std::make_unique<TQVIcon>();
            // Each icon gets one 32x32 24-bit page, with i * 20 as the last argument: 0, 20 and 40
            // for the first three icons.
            icon->AddImage(MakeBmpPage(32, 32, 24, i * 20));
            icon->SetName("Icon " + std::to_string(i));
            list.Add(std::move(icon));
        }
        // Selection is applied only after binding, by index into the list that was just filled.
        items.BindIconList(&list);
        for (int index : selected)
            items.SetSelected(index, true);
    }
};

// Copies every item text of a combo box in order, so a whole list can be compared in one
// expectation.
QStringList Entries(const QComboBox* box)
{
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    return entries;
}

// Writes the grab only when the variable is set and not empty; otherwise the shot is dropped and
// the test behaves the same.
void SaveShot(const QPixmap& shot, const char* name)
{
    if (QByteArray folder = qgetenv("VEXILON_SCREENSHOT_DIR"); !folder.isEmpty())
        shot.save(QString::fromLocal8Bit(folder) + "/" + name);
}
}

// Stored values are read back trimmed and clamped: " png " selects the PNG entry, height 500 shows
// as 128, rows 0 as 1, and the missing FolderHist2 is skipped, so the history keeps the two
// entries that are present, in order.
TEST(HtmlGeneratorDialog, OpensWithTheStoredSettingsAndTheGridsCounts)
{
    TTempDir dir;
    TConfig config(dir / "VexilonPro.ini");
    config.SetString("HTMLGen", "Format", " png ");
    config.SetInteger("HTMLGen", "PixelWidth", 48);
    config.SetInteger("HTMLGen", "PixelHeight", 500); // brought into the range
    config.SetInteger("HTMLGen", "Cols", 3);
    config.SetInteger("HTMLGen", "Rows", 0);
    config.SetBool("HTMLGen", "Viewwhendone", false);
    config.SetString("HTMLGen", "FolderHist1", "/first");
    config.SetString("HTMLGen", "FolderHist3", "/third");
    // Five icons with two selected give the counts All 5, Selected 2 and Unselect 3; Selected
    // starts checked because a selection exists.
    TGrid grid(5, {1, 3});
    // The library file's base name without its extension, Toolbar, becomes the default page title.
    TfrmHTML dialog(config, grid.items, "/libs/Toolbar.icl", {});
    EXPECT_EQ(dialog.windowTitle(), "HTML Generator");
    EXPECT_EQ(dialog.combFormat->currentText(), "Portable Network Graphics (*.PNG)");
    EXPECT_TRUE(Entries(dialog.combFormat).contains("JPEG (*.JPG)"));
    EXPECT_FALSE(Entries(dialog.combFormat).contains("Graphics Interchange Format (*.GIF)")); // read only
    EXPECT_EQ(dialog.editWidth->value(), 48);
    EXPECT_EQ(dialog.editHeight->value(), 128);
    EXPECT_EQ(dialog.editCol->value(), 3);
    EXPECT_EQ(dialog.editRow->value(), 1);
    EXPECT_FALSE(dialog.ckView->isChecked());
    EXPECT_EQ(Entries(dialog.combFolder), (QStringList{"/first", "/third"}));
    EXPECT_EQ(dialog.combFolder->currentText(), "/first");
    EXPECT_EQ(dialog.editTitle->text(), "Toolbar");
    EXPECT_EQ(dialog.rbtnAll->text(), "All (5)");
    EXPECT_EQ(dialog.rbtnSelect->text(), "Selected (2)");
    EXPECT_EQ(dialog.rbtnUnselect->text(), "Unselect (3)");
    EXPECT_TRUE(dialog.rbtnSelect->isChecked());
    EXPECT_TRUE(dialog.btnOK->isEnabled());
    // Text made only of spaces disables OK, so the folder is judged after trimming.
    dialog.combFolder->setEditText("  ");
    EXPECT_FALSE(dialog.btnOK->isEnabled());
    dialog.show();
    // A valid folder is restored before the grab, so the shot shows OK enabled.
    dialog.combFolder->setEditText("/first");
    SaveShot(dialog.grab(), "html-generator.png");

    // Without a selection only "All"; with everything selected no "Unselect".
    struct TCase {
        std::vector<int> selected;
        bool select, unselect;
    };
    // With two icons, no selection disables Selected and Unselect and leaves All checked; with
    // both selected, Selected is enabled but Unselect is not, since no icon is left unselected.
    for (const TCase& test : {TCase{{}, false, false}, TCase{{0, 1}, true, false}}) {
        TGrid two(2, test.selected);
        // A file name not yet used in the temporary folder, so nothing is stored and every value
        // comes from the defaults.
        TConfig fresh(dir / "fresh.ini");
        // An empty library path gives the title Untitled.
        TfrmHTML other(fresh, two.items, {}, {});
        EXPECT_TRUE(other.rbtnAll->isEnabled());
        EXPECT_EQ(other.rbtnSelect->isEnabled(), test.select);
        EXPECT_EQ(other.rbtnUnselect->isEnabled(), test.unselect);
        EXPECT_EQ(other.rbtnSelect->isChecked(), test.select);
        EXPECT_EQ(other.rbtnAll->isChecked(), !test.select);
        EXPECT_EQ(other.editTitle->text(), "Untitled");
        // A first start: the stored defaults and the user's pictures folder.
        EXPECT_EQ(other.combFormat->currentText(), "JPEG (*.JPG)");
        EXPECT_EQ(other.editWidth->value(), 128);
        EXPECT_EQ(other.editCol->value(), 4);
        EXPECT_EQ(other.editRow->value(), 5);
        EXPECT_TRUE(other.ckView->isChecked());
        // The expectation uses the same XdgUserDir call with the same key and fallback, so it
        // holds whatever the user's pictures folder is.
        EXPECT_EQ(Entries(other.combFolder), QStringList{QString::fromStdString(XdgUserDir("PICTURES", "Pictures").string())});
    }
}

// Closing writes the settings, the folder history most recent first, ten at most.
TEST(HtmlGeneratorDialog, WritesItsSettingsWhenItCloses)
{
    TTempDir dir;
    TConfig config(dir / "VexilonPro.ini");
    // All ten history slots are filled, so adding one more folder must drop the oldest.
    for (int i = 1; i <= 10; ++i)
        config.SetString("HTMLGen", "FolderHist" + std::to_string(i), "/folder" + std::to_string(i));
    TGrid grid(1);
    {
        TfrmHTML dialog(config, grid.items, {}, {});
        EXPECT_EQ(dialog.combFolder->count(), 10);
        dialog.ChooseFolder("/folder4"); // listed: stays in its place
        // Index 3 is the fourth entry, /folder4, which is chosen where it stands without
        // reordering the list.
        EXPECT_EQ(dialog.combFolder->currentIndex(), 3);
        // A folder not yet listed goes to the front; on closing, /folder10 falls off because at
        // most ten entries are kept.
        dialog.ChooseFolder("/new");
        // Formats are located by their item data code, here BMP, not by their visible text.
        dialog.combFormat->setCurrentIndex(dialog.combFormat->findData("BMP"));
        dialog.editWidth->setValue(16);
        dialog.editHeight->setValue(24);
        dialog.editCol->setValue(7);
        dialog.editRow->setValue(9);
        dialog.ckView->setChecked(false);
        // Rejecting still writes the settings: closing stores them whichever way the dialog ends.
        dialog.reject();
    }
    // By the end of the block the dialog has written into config; Save flushes it to the file so
    // that a second TConfig can read it back.
    config.Save();
    TConfig again(dir / "VexilonPro.ini");
    EXPECT_EQ(again.GetString("HTMLGen", "Format"), "BMP");
    EXPECT_EQ(again.GetInteger("HTMLGen", "PixelWidth"), 16);
    EXPECT_EQ(again.GetInteger("HTMLGen", "PixelHeight"), 24);
    EXPECT_EQ(again.GetInteger("HTMLGen", "Cols"), 7);
    EXPECT_EQ(again.GetInteger("HTMLGen", "Rows"), 9);
    EXPECT_FALSE(again.GetBool("HTMLGen", "Viewwhendone"));
    EXPECT_EQ(again.GetString("HTMLGen", "FolderHist1"), "/new");
    for (int i = 2; i <= 10; ++i)
        EXPECT_EQ(again.GetString("HTMLGen", "FolderHist" + std::to_string(i)), "/folder" + std::to_string(i - 1));
    // Reopening from the saved file shows that the stored code BMP maps back to its combo entry.
    TfrmHTML reopened(again, grid.items, {}, {});
    EXPECT_EQ(reopened.combFormat->currentData().toString(), "BMP");
    EXPECT_EQ(reopened.editHeight->value(), 24);
}

// Wrong input is named in the order of the checks, and nothing is written.
TEST(HtmlGeneratorDialog, RefusesWrongInput)
{
    TTempDir dir;
    TConfig config(dir / "VexilonPro.ini");
    TGrid grid(2);
    // Each case changes the fields of a dialog that is otherwise valid and names the single
    // message it expects.
    struct TCase {
        const char* what;
        std::function<void(TfrmHTML&)> change;
        QString message;
    };
    // The first case also sets width 8, which is out of range, yet only the title message is
    // expected: the title is checked before the ranges, and checking stops at the first failure.
    // The other cases set width 15, height 129, columns 0 and rows 33, each outside its accepted
    // range.
    const TCase cases[] = {
        {"blank title", [](TfrmHTML& d) { d.editTitle->setText("  "); d.editWidth->setValue(8); },
         "You must enter title for the page"},
        {"narrow", [](TfrmHTML& d) { d.editWidth->setValue(15); }, "The specified value lies outside of the acceptable range"},
        {"tall", [](TfrmHTML& d) { d.editHeight->setValue(129); }, "The specified value lies outside of the acceptable range"},
        {"no columns", [](TfrmHTML& d) { d.editCol->setValue(0); }, "The specified value lies outside of the acceptable range"},
        {"many rows", [](TfrmHTML& d) { d.editRow->setValue(33); }, "The specified value lies outside of the acceptable range"},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.what);
        TfrmHTML dialog(config, grid.items, {}, {});
        // A folder under the temporary directory that does not exist yet, so any write would
        // create it and the last check would fail.
        dialog.combFolder->setEditText(QString::fromStdString((dir / "out").string()));
        dialog.show();
        test.change(dialog);
        EXPECT_EQ(MessagesOf([&] { dialog.btnOK->click(); }), QStringList{test.message});
        // A refused OK leaves the dialog open and never creates the output folder.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(fs::exists(dir / "out"));
    }
}

// OK writes the gallery under the progress window, which closes by itself, and opens the
// first page when asked to; a failure stays on the progress window with its reason.
TEST(HtmlGeneratorDialog, WritesTheGalleryAndOpensItsFirstPage)
{
    TTempDir dir;
    TConfig config(dir / "VexilonPro.ini");
    // 30 icons with icons 2 and 5 selected; at 5 columns by 4 rows a page holds 20 icons.
    TGrid grid(30, {2, 5});
    for (bool view : {true, false}) {
        SCOPED_TRACE(view);
        fs::path out = dir / (view ? "viewed" : "plain") / "gallery";
        QList<QUrl> opened;
        // The last argument opens URLs; the lambda only records them and reports success, so the
        // test can see whether the first page was asked for.
        TfrmHTML dialog(config, grid.items, "/libs/Toolbar.icl", [&](const QUrl& url) {
            opened << url;
            return true;
        });
        dialog.show();
        // Unselect takes icons 0, 1, 3, 4 and 6 to 29, so Icon2.png must not be written.
        dialog.rbtnUnselect->setChecked(true);
        dialog.combFormat->setCurrentIndex(dialog.combFormat->findData("PNG"));
        dialog.editWidth->setValue(32);
        dialog.editHeight->setValue(32);
        dialog.editCol->setValue(5);
        dialog.editRow->setValue(4);
        dialog.ckView->setChecked(view);
        dialog.combFolder->setEditText(QString::fromStdString(out.string()));
        QString progressTitle;
        // A zero-delay timer fires once the click's modal progress window is running, so it can
        // inspect that window while OK is still in progress; qWaitFor keeps events flowing until
        // the status label has text or 5000 ms have passed.
        QTimer::singleShot(0, [&] {
            if (auto* progress = qobject_cast<TfrmGenerating*>(QApplication::activeModalWidget())) {
                progressTitle = progress->windowTitle();
                QTest::qWaitFor([&] { return !progress->lbStatus->text().isEmpty(); }, 5000);
                SaveShot(progress->grab(), "html-generating.png");
            }
        });
        // The click returns only after generation has finished and the progress window has closed
        // by itself.
        dialog.btnOK->click();
        EXPECT_EQ(progressTitle, "HTML Generating");
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // 28 unselected icons: pages of 20 and 8.
        EXPECT_TRUE(fs::exists(out / "Icon0.png"));
        EXPECT_FALSE(fs::exists(out / "Icon2.png"));
        EXPECT_TRUE(fs::exists(out / "Icon29.png"));
        // Each picture is written at the chosen width and height.
        QImage picture(QString::fromStdString((out / "Icon29.png").string()));
        EXPECT_EQ(picture.size(), QSize(32, 32));
        // Page files take the title and a page number counted from 1; Icon29 falls on the second
        // page, with the icon's name as its ALT text.
        std::string second = ReadFileText(out / "Toolbar_2.htm");
        EXPECT_NE(second.find("<IMG SRC=\"Icon29.png\" ALT=\"Icon 29\">"), std::string::npos);
        EXPECT_EQ(opened, view ? QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString((out / "Toolbar_1.htm").string()))}
                               : QList<QUrl>{});
        // The folder just used ends up first in the history.
        EXPECT_EQ(dialog.combFolder->itemText(0).toStdString(), out.string()); // remembered
    }

    // A folder that cannot be made: the reason stays shown until "&Close".
    WriteFileText(dir / "file", "x");
    // A regular file named file makes file/sub impossible to create as a folder.
    QList<QUrl> opened;
    TfrmHTML dialog(config, grid.items, {}, [&](const QUrl& url) {
        opened << url;
        return true;
    });
    dialog.ckView->setChecked(true);
    dialog.combFolder->setEditText(QString::fromStdString((dir / "file" / "sub").string()));
    QString shown, button;
    int meter = 0;
    // A repeating 10 ms timer polls until the button reads &Close, which marks the failure as
    // reported. It then reads the status, meter and caption, and clicks the button to end the
    // modal window.
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* progress = qobject_cast<TfrmGenerating*>(QApplication::activeModalWidget());
        if (!progress || progress->btnCancel->text() != "&Close")
            return;
        watch.stop();
        shown = progress->lbStatus->text();
        button = progress->btnCancel->text();
        meter = progress->meter->value();
        SaveShot(progress->grab(), "html-generating-failed.png");
        progress->btnCancel->click();
    });
    watch.start();
    dialog.show();
    dialog.btnOK->click();
    EXPECT_EQ(shown.toStdString(), "Cannot create the folder " + (dir / "file" / "sub").string());
    // On failure the meter still reaches 100, the view option opens nothing, and the file in the
    // way is left unchanged.
    EXPECT_EQ(meter, 100);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(ReadFileText(dir / "file"), "x");
}

// "&Cancel" stops the job, waits for it and closes; what the job wrote is gone.
TEST(HtmlGeneratorDialog, CancelLeavesNoGalleryBehind)
{
    TTempDir dir;
    // A grid of 2000 icons gives the job plenty of work to cancel.
    TGrid grid(2000);
    // Only Folder and Title are set; every other option keeps its default.
    THtmlGalleryOptions options;
    options.Folder = dir / "out";
    options.Title = "Big";
    TfrmGenerating progress(grid.items, options);
    EXPECT_EQ(progress.btnCancel->text(), "&Cancel");
    progress.show(); // starts the job
    progress.btnCancel->click();
    EXPECT_FALSE(progress.isVisible());
    EXPECT_EQ(progress.result(), QDialog::Rejected);
    EXPECT_FALSE(progress.Succeeded());
    // A failed run has no first page. The out folder still exists, since fs::is_empty would throw
    // otherwise, but it holds nothing.
    EXPECT_TRUE(progress.FirstPage().empty());
    EXPECT_TRUE(fs::is_empty(dir / "out"));
}
