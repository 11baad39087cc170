/*
 * Tests the icon export dialog and the graphics options dialog by driving their widgets. Each test
 * makes a config in a temporary folder and a set of icons bound to grid items. It then opens the
 * dialog, clicks and types into it, and checks captions, enabled states, the files written and the
 * stored settings. Clicks that open a modal box return because TModalWatch answers that box from a
 * timer. Files written are read back through TIconIO or TQVIcl and compared, byte for byte, with
 * page 0 of the source icons.
 */
#include "tools/ui/frmExport.h"

#include "app/Config.h"
#include "app/ui/frmMain.h"
#include "common/IniFile.h"
#include "library/QVIcl.h"
#include "tools/ui/frmPlugInOpt.h"

#include "TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace fs = std::filesystem;

namespace {
// Icons "Icon 0" to "Icon n-1", each of one 32 x 32 page of its own pixels, and the
// grid's items over them.
struct TIcons {
    // The side and bits defaults suit most tests; the large library test passes 16 and 1.
    // MakeBmpPage gets i as its last argument, which gives each icon a page that differs from the
    // others.
    explicit TIcons(int count, int side = 32, int bits = 8)
    {
        for (int i = 0; i < count; ++i) {
            auto icon = std::make_unique<TQVIcon>();
            icon->AddImage(MakeBmpPage(side, side, bits, i));
            icon->SetName("Icon " + std::to_string(i));
            list.Add(std::move(icon));
        }
        // The items are bound once, after all count icons are in the list, so the grid sees the
        // whole list.
        items.BindIconList(&list);
    }
    TQVIconList list;
    TSPIconList2 items;
};

// Runs the handler on each modal window of type T that opens while it lives.
template <typename T>
class TModalWatch {
public:
    // A modal dialog's exec() runs its own event loop, and the timer still fires inside it. The
    // handler can therefore answer a window opened by a click that would otherwise block the test.
    // last_ keeps the same window from being handled again on later ticks while it is still
    // active. The timer dies with the watch, so polling stops when the watch goes out of scope.
    explicit TModalWatch(std::function<void(T&)> handler) : handler_(std::move(handler))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget()); window && window != last_) {
                last_ = window;
                handler_(*window);
            }
        });
        timer_.start(5);
    }

private:
    std::function<void(T&)> handler_;
    QTimer timer_;
    QWidget* last_ = nullptr;
};

// Keeps the text of every message box and closes it.
struct TMessages {
    QStringList texts;
    // texts is declared before watch, so it exists before the handler can run. Clicking Ok ends
    // the box's exec() loop, and the code that showed the box goes on.
    TModalWatch<QMessageBox> watch{[this](QMessageBox& box) {
        texts << box.text();
        box.button(QMessageBox::Ok)->click();
    }};
};

// Matching is on the caption's "(*.EXT)" suffix and is case sensitive, so "JPG" picks "JPEG
// (*.JPG)". An extension with no matching button leaves the current choice unchanged.
void ChooseFormat(TfrmExport& dialog, const QString& extension)
{
    for (QAbstractButton* button : dialog.Formats->buttons())
        if (button->text().endsWith("(*." + extension + ")"))
            button->click();
}

// Screenshots are taken only when VEXILON_SCREENSHOT_DIR is set and not empty; otherwise nothing
// is written.
void SaveShot(QWidget& widget, const char* name)
{
    if (QByteArray folder = qgetenv("VEXILON_SCREENSHOT_DIR"); !folder.isEmpty())
        widget.grab().save(QString::fromLocal8Bit(folder) + "/" + name);
}

// The pages of the icons an ICO or ICL file holds, as bytes.
std::vector<TBytes> PagesOfFile(const fs::path& file)
{
    TIconIO io;
    // The IO object needs an ini path before it can import. One placed beside the file keeps each
    // read inside the test's folder.
    io.Initialize(file.parent_path() / "read.ini");
    TQVIconList list;
    int count = 0;
    EXPECT_TRUE(io.ImportFile(list, file, count)) << io.LastError;
    return PagesOf(list);
}

// Copies ImageSize(0) bytes starting at ImageBits(0), which is the raw data of the icon's first
// page only.
TBytes PageOf(const TQVIcon& icon) { return TBytes(icon.ImageBits(0), icon.ImageBits(0) + icon.ImageSize(0)); }
}

// Checks the three range buttons for three icons. With none selected, only All is enabled and
// checked. With one selected, Selected is checked and Unselect shows the other 2. With all three
// selected, Unselect (0) is disabled.
TEST(ExportDialog, RangeButtonsFollowTheSelection)
{
    struct TCase {
        std::vector<int> selected;
        QString all, chosen, unselected;
        bool selectedEnabled, unselectedEnabled;
        // A pointer to the dialog member that holds the radio button each case expects to be
        // checked; it is applied to the dialog at the check below.
        QRadioButton* TfrmExport::*checked;
    } cases[] = {
        {{}, "All (3)", "Selected (0)", "Unselect (0)", false, false, &TfrmExport::RangeAll},
        {{1}, "All (3)", "Selected (1)", "Unselect (2)", true, true, &TfrmExport::RangeSelected},
        {{0, 1, 2}, "All (3)", "Selected (3)", "Unselect (0)", true, false, &TfrmExport::RangeSelected},
    };
    TTempDir home;
    TConfig config(home / "VexilonPro.ini");
    for (const TCase& c : cases) {
        TIcons icons(3);
        for (int index : c.selected)
            icons.items.SetSelected(index, true);
        // The name is passed with spaces around it, and the title shows it trimmed, as "Icon
        // export - Toolbar".
        TfrmExport dialog(config, icons.items, "  Toolbar ");
        SCOPED_TRACE(c.chosen.toStdString());
        EXPECT_EQ(dialog.windowTitle(), "Icon export - Toolbar");
        EXPECT_EQ(dialog.RangeAll->text(), c.all);
        EXPECT_EQ(dialog.RangeSelected->text(), c.chosen);
        EXPECT_EQ(dialog.RangeUnselected->text(), c.unselected);
        EXPECT_TRUE(dialog.RangeAll->isEnabled());
        EXPECT_EQ(dialog.RangeSelected->isEnabled(), c.selectedEnabled);
        EXPECT_EQ(dialog.RangeUnselected->isEnabled(), c.unselectedEnabled);
        EXPECT_TRUE((dialog.*c.checked)->isChecked());
        EXPECT_TRUE(dialog.SizeButtons.front()->isChecked());
        // Without a history the target is the current folder.
        EXPECT_EQ(dialog.TargetEdit->text().toStdString(), fs::current_path().string());
    }
}

// Walks through the format switches. Choosing ICL turns the target into a file name and disables
// the history and the sizes. Going back to a picture format restores the folder, and returning to
// ICL brings back the typed file name. The folder target and the ICL file name are therefore kept
// apart.
TEST(ExportDialog, FormatsSizesAndTheIclFileName)
{
    TTempDir home;
    TConfig config(home / "VexilonPro.ini");
    // A damaged count: the dialog reads the ten keys there can be, not two billion.
    config.SetInteger("IconExport", "HistPathCount", 2147483647);
    config.SetString("IconExport", "HistPath0", "/first");
    config.SetString("IconExport", "HistPath1", "/second");
    TIcons icons(2);
    TfrmExport dialog(config, icons.items, "Untitled");
    dialog.show();
    QStringList formats;
    for (QAbstractButton* button : dialog.Formats->buttons())
        formats << button->text();
    // Only the first four formats have a fixed order; PNG only has to appear once somewhere in the
    // list.
    ASSERT_GE(formats.size(), 6);
    EXPECT_EQ(formats.mid(0, 4), (QStringList{"Icon (*.ICO)", "Icon Library (*.ICL)", "Windows Bitmap (*.BMP)",
                                              "JPEG (*.JPG)"}));
    EXPECT_EQ(formats.count("Portable Network Graphics (*.PNG)"), 1);
    // Without a last folder the newest of the history is the target.
    EXPECT_EQ(dialog.TargetEdit->text(), "/first");
    // Row 0 is HistPath0, the newest entry of the history.
    EXPECT_EQ(dialog.History->currentRow(), 0);
    EXPECT_EQ(dialog.FormatGroup->title(), "Target Formats [ICO]");
    EXPECT_FALSE(dialog.SettingsButton->isEnabled());
    EXPECT_FALSE(dialog.CustomWidth->isEnabled());
    // The last size button is the custom size, and the only one that enables the width and height
    // fields.
    dialog.SizeButtons.back()->click();
    EXPECT_TRUE(dialog.CustomWidth->isEnabled());
    EXPECT_TRUE(dialog.CustomX->isEnabled());
    // ICO has no settings, while JPG does, so the Settings button follows the chosen format.
    ChooseFormat(dialog, "JPG");
    EXPECT_TRUE(dialog.SettingsButton->isEnabled());

    ChooseFormat(dialog, "ICL");
    EXPECT_EQ(dialog.FormatGroup->title(), "Target Formats [ICL]");
    EXPECT_EQ(dialog.TargetGroup->title(), "Input ICL file name");
    EXPECT_EQ(dialog.TargetEdit->text(), "");
    EXPECT_FALSE(dialog.History->isEnabled());
    EXPECT_FALSE(dialog.CustomWidth->isEnabled());
    for (QRadioButton* button : dialog.SizeButtons)
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    dialog.TargetEdit->setText("/lib/Mine.icl");
    SaveShot(dialog, "export-dialog-icl.png");
    ChooseFormat(dialog, "BMP");
    EXPECT_EQ(dialog.TargetGroup->title(), "Target folder");
    EXPECT_EQ(dialog.TargetEdit->text(), "/first");
    EXPECT_TRUE(dialog.History->isEnabled());
    dialog.History->item(1)->setSelected(true);
    // setSelected does not emit itemClicked, so the signal is sent by hand to run the dialog's
    // handler as a mouse click would.
    emit dialog.History->itemClicked(dialog.History->item(1));
    EXPECT_EQ(dialog.TargetEdit->text(), "/second");
    ChooseFormat(dialog, "ICL");
    EXPECT_EQ(dialog.TargetEdit->text(), "/lib/Mine.icl");
    ChooseFormat(dialog, "PNG");
    SaveShot(dialog, "export-dialog.png");
}

// Unselect writes the icons left out of the selection, each whole; a chosen size
// writes pictures of that size.
TEST(ExportDialog, WritesTheChosenRangeAtTheChosenSize)
{
    TTempDir home;
    TConfig config(home / "VexilonPro.ini");
    // Four icons with 1 and 3 selected: Unselect must write icons 0 and 2.
    TIcons icons(4);
    icons.items.SetSelected(1, true);
    icons.items.SetSelected(3, true);
    {
        TfrmExport dialog(config, icons.items, "Untitled");
        dialog.show();
        dialog.RangeUnselected->click();
        ChooseFormat(dialog, "ICO");
        dialog.TargetEdit->setText(QString::fromStdString((home / "ico").string()));
        // The watcher must be running before the click, because the result box opens and is
        // answered inside OkButton's click.
        TMessages messages;
        dialog.OkButton->click();
        EXPECT_EQ(messages.texts, QStringList{"Export 2 icons successuflly"});
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(home / "ico"))
        written.push_back(entry.path().filename().string());
    // Directory order is not fixed, so the names are sorted before comparing. For example, "Icon
    // 0" is written as "Icon0.ico".
    std::sort(written.begin(), written.end());
    // Files are named after the icons, without the characters file names should not have.
    EXPECT_EQ(written, (std::vector<std::string>{"Icon0.ico", "Icon2.ico"}));
    // Each written ICO must hold exactly one page, equal to page 0 of its source icon.
    for (int index : {0, 2})
        EXPECT_EQ(PagesOfFile(home / "ico" / ("Icon" + std::to_string(index) + ".ico")),
                  std::vector<TBytes>{PageOf(*icons.list.Items(index))});
    // The selection is as it was.
    EXPECT_EQ(icons.items.GetSelectedIndexes(), (std::vector<int>{1, 3}));

    {
        TfrmExport dialog(config, icons.items, "Untitled");
        EXPECT_EQ(dialog.FormatGroup->title(), "Target Formats [ICO]"); // the last choice
        EXPECT_EQ(dialog.TargetEdit->text().toStdString(), (home / "ico").string());
        dialog.show();
        // Custom size with width 20 and height 30. The PNG files use an upper-case extension, and
        // each must be 20 x 30, so width and height are applied separately.
        dialog.SizeButtons.back()->click();
        dialog.CustomWidth->setValue(20);
        dialog.CustomHeight->setValue(30);
        ChooseFormat(dialog, "PNG");
        dialog.TargetEdit->setText(QString::fromStdString((home / "png").string()));
        TMessages messages;
        dialog.OkButton->click();
        EXPECT_EQ(messages.texts, QStringList{"Export 2 icons successuflly"});
    }
    for (int index : {1, 3}) {
        QImage picture(QString::fromStdString((home / "png" / ("Icon" + std::to_string(index) + ".PNG")).string()));
        EXPECT_EQ(picture.size(), QSize(20, 30)) << index;
    }
}

// Each missing input shows one message and closes the dialog. A target of only spaces counts as
// missing, so the text is trimmed before it is checked.
TEST(ExportDialog, MissingChoicesAreToldAndCloseTheDialog)
{
    TTempDir home;
    TConfig config(home / "VexilonPro.ini");
    TIcons icons(1);
    const std::pair<const char*, QString> cases[] = {{"BMP", "You must input a target folder"},
                                                     {"ICL", "You must input target file name"}};
    for (const auto& [format, message] : cases) {
        TfrmExport dialog(config, icons.items, "Untitled");
        dialog.show();
        ChooseFormat(dialog, format);
        dialog.TargetEdit->setText("   ");
        TMessages messages;
        dialog.OkButton->click();
        EXPECT_EQ(messages.texts, QStringList{message});
        EXPECT_FALSE(dialog.isVisible());
    }
    {
        TfrmExport dialog(config, icons.items, "Untitled");
        dialog.show();
        // An exclusive button group does not let its checked button be unchecked, so exclusivity
        // is turned off to leave no format chosen.
        dialog.Formats->setExclusive(false);
        dialog.Formats->checkedButton()->setChecked(false);
        TMessages messages;
        dialog.OkButton->click();
        EXPECT_EQ(messages.texts, QStringList{"You must select a target format"});
        EXPECT_FALSE(dialog.isVisible());
    }

    // A failing export tells the exporter's reason and closes too.
    WriteFileBytes(home / "file", {1});
    TfrmExport failing(config, icons.items, "Untitled");
    failing.show();
    ChooseFormat(failing, "BMP");
    failing.TargetEdit->setText(QString::fromStdString((home / "file").string()));
    TMessages told;
    failing.OkButton->click();
    ASSERT_EQ(told.texts.size(), 1);
    EXPECT_FALSE(told.texts[0].isEmpty());
    EXPECT_FALSE(told.texts[0].startsWith("Export ")) << told.texts[0].toStdString();
    EXPECT_FALSE(failing.isVisible());
    EXPECT_EQ(failing.result(), QDialog::Rejected);
}

// A folder exported to goes on top of the history unless it is there already; the
// history keeps nine folders and lasts in the settings.
TEST(ExportDialog, TheFolderHistoryKeepsNineFolders)
{
    TTempDir home;
    TConfig config(home / "VexilonPro.ini");
    std::vector<std::string> folders;
    for (int i = 0; i < 9; ++i)
        folders.push_back((home / ("f" + std::to_string(i))).string());
    // Preloads a full history of nine folders, f0 to f8, with f0 as the newest.
    config.SetInteger("IconExport", "HistPathCount", 9);
    for (int i = 0; i < 9; ++i)
        config.SetString("IconExport", "HistPath" + std::to_string(i), folders[std::size_t(i)]);
    auto history = [&] {
        std::vector<std::string> entries;
        for (int i = 0; i < config.GetInteger("IconExport", "HistPathCount"); ++i)
            entries.push_back(config.GetString("IconExport", "HistPath" + std::to_string(i)));
        return entries;
    };
    TIcons icons(1);
    auto exportTo = [&](const std::string& folder) {
        TfrmExport dialog(config, icons.items, "Untitled");
        dialog.show();
        ChooseFormat(dialog, "BMP");
        // The spaces around the folder must be trimmed, since the history entries are compared
        // without them.
        dialog.TargetEdit->setText(QString::fromStdString(" " + folder + " "));
        TMessages messages;
        dialog.OkButton->click();
        EXPECT_EQ(messages.texts, QStringList{"Export 1 icons successuflly"});
    };
    // folders[4] is already listed, so the history is unchanged. HistPath still records it as the
    // last folder used.
    exportTo(folders[4]);
    EXPECT_EQ(history(), folders);
    EXPECT_EQ(config.GetString("IconExport", "HistPath"), folders[4]);
    EXPECT_TRUE(fs::exists(fs::path(folders[4]) / "Icon0_32_32_256.BMP"));
    // Each new folder goes on top and the oldest entry falls off, so the count stays at nine.
    // After the two exports, new2 and new1 lead and f7 and f8 are gone.
    for (const char* added : {"new1", "new2"}) {
        exportTo((home / added).string());
        folders.insert(folders.begin(), (home / added).string());
        folders.pop_back();
        EXPECT_EQ(history(), folders);
    }
    // 2 is BMP's position counting from 0 in the format list, after ICO and ICL.
    EXPECT_EQ(config.GetInteger("IconExport", "FormatID"), 2); // BMP
}

// The export has no limit on the number of icons: they go on a worker thread, the
// window going on meanwhile.
TEST(ExportDialog, ExportsMoreThanSixteenThousandIconsIntoOneLibrary)
{
    TTempDir home;
    TConfig config(home / "VexilonPro.ini");
    // The pages are 16 x 16 at 1 bit, so 16500 icons stay small enough to write and read quickly.
    TIcons icons(16500, 16, 1);
    TfrmExport dialog(config, icons.items, "Untitled");
    dialog.show();
    ChooseFormat(dialog, "ICL");
    // The "deep" folder does not exist yet, so the export has to create it for the library to
    // load.
    fs::path library = home / "deep" / "All.icl";
    dialog.TargetEdit->setText(QString::fromStdString(library.string()));
    TMessages messages;
    dialog.OkButton->click();
    EXPECT_EQ(messages.texts, QStringList{"Export 16500 icons successuflly"});
    TQVIcl reader;
    TQVIconList read;
    int count = 0;
    ASSERT_TRUE(reader.LoadFromFile(library, read, count)) << reader.LastError;
    ASSERT_EQ(read.Count(), 16500);
    // Indexes 16383 and 16384 sit on either side of 16384 icons; 0 and 16499 are the ends.
    for (int index : {0, 16383, 16384, 16499}) {
        EXPECT_EQ(read.Items(index)->Name(), "Icon " + std::to_string(index));
        EXPECT_EQ(PageOf(*read.Items(index)), PageOf(*icons.list.Items(index)));
    }
}

// Each kind shows only its own tab. JPEG quality keeps the spin box, slider, level list and
// Value() in step. The sample values show the level bounds: 30 is Low, 31 is Medium, 65 is High
// and 81 is Maximum. SetValue(150) comes back as 100, and Reset gives 75. PNM stores 1 for binary
// and 0 for text, and Reset returns it to text.
TEST(GraphicsOptions, EachKindShowsItsOwnChoice)
{
    const std::tuple<int, QString, QString> kinds[] = {
        {TfrmPlugInOpt::kJpeg, "JPEG Export Options", "JPEG"},
        {TfrmPlugInOpt::kPnm, "PBM/PGM/PPM Export Options", "PBM/PGM/PPM"},
        {TfrmPlugInOpt::kTiff, "TIF Export Options", "TIF"}};
    for (const auto& [kind, caption, tab] : kinds) {
        TfrmPlugInOpt dialog(kind);
        EXPECT_EQ(dialog.windowTitle(), caption);
        QStringList visible;
        for (int i = 0; i < dialog.Tabs->count(); ++i)
            if (dialog.Tabs->isTabVisible(i))
                visible << dialog.Tabs->tabText(i);
        EXPECT_EQ(visible, QStringList{tab});
    }

    TfrmPlugInOpt jpeg(TfrmPlugInOpt::kJpeg);
    EXPECT_EQ(jpeg.Value(), 75);
    EXPECT_EQ(jpeg.QualityLevel->currentText(), "High");
    const std::pair<int, QString> typed[] = {{65, "High"}, {30, "Low"}, {31, "Medium"}, {81, "Maximum"}};
    for (const auto& [value, level] : typed) {
        jpeg.QualitySpin->setValue(value);
        EXPECT_EQ(jpeg.QualityLevel->currentText(), level) << value;
        EXPECT_EQ(jpeg.QualitySlider->value(), value);
        EXPECT_EQ(jpeg.Value(), value);
    }
    jpeg.QualityLevel->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the signal is sent by hand. Choosing "Low" then
    // sets the value to 30.
    emit jpeg.QualityLevel->activated(0); // "Low"
    EXPECT_EQ(jpeg.QualitySlider->value(), 30);
    EXPECT_EQ(jpeg.QualitySpin->value(), 30);
    jpeg.QualitySlider->setValue(90);
    EXPECT_EQ(jpeg.QualitySpin->value(), 90);
    jpeg.SetValue(150);
    EXPECT_EQ(jpeg.Value(), 100);
    jpeg.ResetButton->click();
    EXPECT_EQ(jpeg.Value(), 75);

    TfrmPlugInOpt pnm(TfrmPlugInOpt::kPnm);
    pnm.SetValue(1);
    EXPECT_TRUE(pnm.PnmBinary->isChecked());
    EXPECT_EQ(pnm.Value(), 1);
    pnm.ResetButton->click();
    EXPECT_TRUE(pnm.PnmText->isChecked());
    EXPECT_EQ(pnm.Value(), 0);
}

// Format Settings edits the option the exporter writes with, in the settings file.
TEST(GraphicsOptions, FormatSettingsStoreTheChosenValue)
{
    TTempDir home;
    TConfig config(home / "VexilonPro.ini");
    TIcons icons(1);
    TfrmExport dialog(config, icons.items, "Untitled");
    dialog.show();
    // Each case has a format, the ini section and key the option is stored under, the choice made
    // in the options dialog, and the value expected on disk.
    const std::tuple<const char*, const char*, const char*, std::function<void(TfrmPlugInOpt&)>, int> cases[] = {
        {"JPG", "PlugIn_Jpeg_SavePara", "Quality", [](TfrmPlugInOpt& o) { emit o.QualityLevel->activated(0); }, 30},
        {"PBM", "PlugIn_Pnm_SavePara", "StoredType", [](TfrmPlugInOpt& o) { o.PnmBinary->click(); }, 1},
        {"TIF", "PlugIn_Tiff_SavePara", "Compress", [](TfrmPlugInOpt& o) { o.TiffJpeg->click(); }, 1},
    };
    for (const auto& [format, section, key, choose, stored] : cases) {
        ChooseFormat(dialog, format);
        ASSERT_TRUE(dialog.SettingsButton->isEnabled()) << format;
        // A new watch for each case answers the options dialog that Settings opens modally, then
        // is destroyed at the end of the iteration.
        TModalWatch<TfrmPlugInOpt> watch([&](TfrmPlugInOpt& options) {
            choose(options);
            if (std::string(format) == "JPG")
                SaveShot(options, "graphics-options.png");
            options.OkButton->click();
        });
        dialog.SettingsButton->click();
        // A fresh TIniFile reads the file on disk, so the value must already be written when
        // Settings returns. -1 shows up if the key is absent.
        EXPECT_EQ(TIniFile(home / "VexilonPro.ini").ReadInteger(section, key, -1), stored) << format;
    }
}

TEST(ExportDialog, TheMainWindowExportsTheLibraryAndTheFavourites)
{
    TXdgHomes xdgHomes;
    TTempDir home;
    TProgramHome programHome(home.Path());
    TConfig config(programHome.SettingsFile());
    TfrmMain window(config, programHome);
    window.show();
    // UpdateIdle is called directly to refresh the action states. Both exports stay disabled while
    // the library and the favourites are empty.
    window.UpdateIdle();
    QAction* exportLibrary = window.Action("atTool_Export");
    QAction* exportFavorites = window.Action("atFav_Export");
    EXPECT_EQ(exportLibrary->shortcut(), QKeySequence("F8"));
    EXPECT_FALSE(exportLibrary->isEnabled());
    EXPECT_FALSE(exportFavorites->isEnabled());
    TLibraryCommands& commands = window.Commands();
    // One 16 x 16 icon is added to both the library and the favourites, together with its grid
    // item.
    for (auto [list, items] : {std::pair{&commands.Library, &commands.Items},
                               std::pair{&commands.Favorites, &commands.FavoriteItems}}) {
        auto icon = std::make_unique<TQVIcon>();
        icon->AddImage(MakeBmpPage(16, 16, 4));
        list->Add(std::move(icon));
        items->AddItems(0, 0);
    }
    window.UpdateIdle();
    ASSERT_TRUE(exportLibrary->isEnabled());
    ASSERT_TRUE(exportFavorites->isEnabled());
    // Each action opens a modal export dialog titled with its source, with one icon in range.
    // Cancel closes it so trigger() returns.
    for (auto [action, caption] : {std::pair{exportLibrary, "Icon export - Untitled"},
                                   std::pair{exportFavorites, "Icon export - Favorite"}}) {
        QString shown;
        TModalWatch<TfrmExport> watch([&](TfrmExport& dialog) {
            shown = dialog.windowTitle() + " " + dialog.RangeAll->text();
            dialog.CancelButton->click();
        });
        action->trigger();
        EXPECT_EQ(shown, QString(caption) + " All (1)");
    }
}
