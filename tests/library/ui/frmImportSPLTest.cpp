/*
 * Tests of the dialog that imports a publish library package into the icon library tree. TPackage
 * builds a package of four libraries, one of them with no data, through the compress tool, and
 * each test is skipped when it could not be made. TWindow gives each test its own settings home
 * and main window. WhenModal callbacks drive the dialog once it opens by clicking headers, rows
 * and buttons. Results are then checked on disk under the library folder and in the tree's order
 * of libraries.
 */
#include "library/ui/frmImportSPL.h"

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "app/Config.h"
#include "app/ui/DesignScale.h"
#include "app/ui/frmMain.h"
#include "icon/QVIconList.h"
#include "library/PublishFixture.h"
#include "library/QVIcl.h"
#include "organise/ui/frmLibs.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {
// Members initialise in declaration order: dir first, then the sources inside it, then the package
// file; the tests treat made false as compress being absent.
struct TPackage {
    TTempDir dir;
    std::vector<fs::path> sources = MakeThreeLibraries(dir.Path());
    fs::path file = dir / "animals.spl";
    bool made = MakePackageWithCompress(file, "Animals",
                                        {{{"\\Animals\\Big", "Zebras", "Ann", "zebras.icl", 2}, ReadFileBytes(sources[0])},
                                         {{"\\Empty", "Nothing", "", "nothing.icl", 0}, {}},
                                         {{"", "Ants", "Bob", "C:\\Icons\\Ants.ICL", 3}, ReadFileBytes(sources[1])},
                                         {{"\\", "Moths", "cy", "moths", 1}, ReadFileBytes(sources[2])}});
};

// Declaration order matters: the program home lives in home, the config reads its settings file,
// and the main window takes both.
struct TWindow {
    TXdgHomes xdgHomes;
    TTempDir home;
    TProgramHome programHome{home.Path()};
    TConfig config{programHome.SettingsFile()};
    TfrmMain window{config, programHome};

    fs::path Library() const { return programHome.LibraryFolder(); }
    // The tree's libraries as "folder path|file", in tree order.
    std::vector<std::string> Listed() { return Walk(window.LibraryPane()->Tree().Top(), ""); }
    // Depth-first walk. A library child yields its folder path, a bar and its file name. A folder
    // child is entered with a backslash and its name appended, except top-level nodes, which
    // restart from an empty path. E.g. a library under Animals then Big gives "\Animals\Big|"
    // followed by its file.
    static std::vector<std::string> Walk(const TLibNode& node, const std::string& path)
    {
        std::vector<std::string> listed;
        for (const auto& child : node.Children) {
            if (child->IsLibrary()) {
                listed.push_back(path + "|" + child->Library->FileName.string());
                continue;
            }
            for (auto& entry : Walk(*child, child->IsTopLevel() ? "" : path + "\\" + child->Name))
                listed.push_back(entry);
        }
        return listed;
    }
};

// Texts of one column in the list's current row order, so they show the effect of sorting.
QStringList Column(const QTreeWidget* list, int column)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}

// Clicks the centre of the row's visual rectangle, so the row must be on screen; with Control the
// test expects the click to add to the selection.
void ClickRow(QTreeWidget* list, int row, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualItemRect(list->topLevelItem(row)).center());
}

// Clicks the middle of the column's header section, as a user would to change the sort.
void ClickHeader(QTreeWidget* list, int column)
{
    QHeaderView* header = list->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
}

// Returns the icon names of a written library, or a single "unreadable:" entry with the reader's
// error, so a failed read shows up in the compared vector.
std::vector<std::string> NamesIn(const fs::path& library)
{
    TQVIconList list;
    TQVIcl reader;
    int count = 0;
    if (!reader.LoadFromFile(library, list, count))
        return {"unreadable: " + reader.LastError};
    return IconNames(list);
}

}

TEST(ImportPublishLibrary, TheWindowSortsAndImportsTheSelectedLibrariesInFileOrderIntoTheTree)
{
    TPackage package;
    if (!package.made)
        GTEST_SKIP() << "compress is not installed";
    TWindow main;
    main.window.show();
    QApplication::processEvents();
    ASSERT_TRUE(main.window.LibraryPane()->IsLoaded());

    // Set only inside the dialog callback, so the later assert proves the dialog opened.
    bool checked = false;
    WhenModal<TfrmImportSPL>([&](TfrmImportSPL& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Vexilon Publish Library");
        EXPECT_EQ(dialog.editLibName->text(), "Animals");
        EXPECT_EQ(dialog.editCollector->text(), "Test collector");
        EXPECT_EQ(dialog.editDesc->text(), "Three libraries packed by compress");
        EXPECT_TRUE(dialog.editDesc->isReadOnly());
        EXPECT_EQ(dialog.groupbLibraries->title(), "Icon Libraries - 4 libraries, 6 icons");
        QTreeWidget* list = dialog.listvMain;
        EXPECT_EQ(list->headerItem()->text(4), "File Name");
        const TDesignScale scaled(dialog.font());
        // Widths are compared after design scaling for the dialog's font, not as raw pixels.
        EXPECT_EQ(list->columnWidth(0), scaled(110));
        EXPECT_EQ(list->columnWidth(2), scaled(80));
        EXPECT_EQ(Column(list, 4), (QStringList{"zebras.icl", "nothing.icl", "Ants.ICL", "moths"}));
        // Name ascending, then descending; Icons by number.
        ClickHeader(list, 1);
        EXPECT_EQ(Column(list, 1), (QStringList{"Ants", "Moths", "Nothing", "Zebras"}));
        ClickHeader(list, 1);
        EXPECT_EQ(Column(list, 1), (QStringList{"Zebras", "Nothing", "Moths", "Ants"}));
        ClickHeader(list, 3);
        EXPECT_EQ(Column(list, 3), (QStringList{"0", "1", "2", "3"}));
        // Back on Name after another column, the list is ascending again (Ants, Moths, Nothing,
        // Zebras), which the row numbers below rely on: row 2 is Nothing.
        ClickHeader(list, 1);
        // One row selected leaves "All libraries"; two check "Selected libraries".
        EXPECT_FALSE(dialog.rbtnSelect->isEnabled());
        ClickRow(list, 3);
        EXPECT_TRUE(dialog.rbtnSelect->isEnabled());
        EXPECT_TRUE(dialog.rbtnAll->isChecked());
        ClickRow(list, 0, Qt::ControlModifier);
        ClickRow(list, 2, Qt::ControlModifier); // Nothing: data size 0
        EXPECT_TRUE(dialog.rbtnSelect->isChecked());
        // The three selected rows are package entries 2 (Ants), 1 (Nothing) and 0 (Zebras).
        EXPECT_EQ(dialog.ChosenEntries(), (std::vector<int>{2, 1, 0}));
        SaveWindowShot(dialog, "import-spl");
        checked = true;
        dialog.btnImport->click();
    });
    EXPECT_TRUE(main.window.ImportPublishLibrary(package.file));
    ASSERT_TRUE(checked);

    // Ants was stored with a Windows path and an upper-case extension; it lands at the library
    // root as Ants.icl.
    const fs::path zebras = main.Library() / "Animals" / "Big" / "zebras.icl", ants = main.Library() / "Ants.icl";
    EXPECT_EQ(NamesIn(zebras), (std::vector<std::string>{"Zebras 0", "Zebras 1"}));
    EXPECT_EQ(ReadFileBytes(ants), ReadFileBytes(package.sources[1]));
    // Nothing was selected but holds no data, so no folder of it appears; Moths was not selected
    // at all.
    EXPECT_FALSE(fs::exists(main.Library() / "Empty"));
    EXPECT_FALSE(fs::exists(main.Library() / "moths.icl"));
    // Only the imported libraries enter the tree: Zebras under its folder path and Ants at the
    // top.
    EXPECT_EQ(main.Listed(), (std::vector<std::string>{"\\Animals\\Big|" + zebras.string(), "|" + ants.string()}));
    // Shown in the pane.
    EXPECT_EQ(main.window.LibraryPane()->treevLib->findItems("Ants", Qt::MatchRecursive | Qt::MatchExactly).size(), 1);
}

// With a desktop font much larger than the design's, every heading and entry of the list
// still fits its column, and the columns end inside the list.
TEST(ImportPublishLibrary, TheListFitsALargeDesktopFont)
{
    TPackage package;
    if (!package.made)
        GTEST_SKIP() << "compress is not installed";
    const QFont original = QApplication::font();
    QFont large = original;
    large.setPointSizeF(original.pointSizeF() * 1.6);
    // The font is changed before the dialog is built so its columns are sized for it; the inner
    // block destroys the dialog before the font is restored.
    QApplication::setFont(large);
    {
        TTempDir library;
        // Built directly, without the main window; Load must succeed before showing so the list
        // has rows to measure.
        TfrmImportSPL dialog(package.file, library.Path(), {});
        std::string error;
        ASSERT_TRUE(dialog.Load(error)) << error;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTreeWidget* list = dialog.listvMain;
        QHeaderView* header = list->header();
        for (int column = 0; column < list->columnCount(); ++column) {
            std::string heading = list->headerItem()->text(column).toStdString();
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << heading;
            EXPECT_GE(header->sectionSize(column), static_cast<QAbstractItemView*>(list)->sizeHintForColumn(column))
                << heading;
        }
        EXPECT_LE(header->length(), list->viewport()->width());
        SaveWindowShot(dialog, "import-spl-large-font");
    }
    QApplication::setFont(original);
}

TEST(ImportPublishLibrary, APackageOnTheCommandLineIsImportedOnceTheTreeHasLoaded)
{
    TPackage package;
    if (!package.made)
        GTEST_SKIP() << "compress is not installed";
    TWindow main;
    fs::path kept = main.Library() / "Kept.icl";
    WriteFileBytes(kept, ReadFileBytes(package.sources[2]));
    {
        // A library already in the saved tree before the window is shown checks that the import
        // adds to the tree rather than replacing it.
        TLibraryTree tree(main.programHome);
        tree.Load();
        tree.AddLibraryToFolder(kept, "\\Old");
        ASSERT_TRUE(tree.Save());
    }
    bool imported = false;
    WhenModal<TfrmImportSPL>([&](TfrmImportSPL& dialog) {
        EXPECT_TRUE(main.window.LibraryPane()->IsLoaded());
        dialog.btnImport->click(); // all libraries
        imported = true;
    });
    // The package is given before show; the callback checks that the tree had loaded by the time
    // the dialog opened.
    main.window.HandleCommandLine({QString::fromStdString(package.file.string())});
    main.window.show();
    // Polls for up to 20 seconds until the callback has run and no modal dialog remains, rather
    // than expecting the import at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return imported && !QApplication::activeModalWidget(); }, 20000));
    QApplication::processEvents();
    // Moths appears now because all libraries were imported; the old entry stays first.
    EXPECT_EQ(main.Listed(), (std::vector<std::string>{"\\Old|" + kept.string(),
                                                       "\\Animals\\Big|" + (main.Library() / "Animals/Big/zebras.icl").string(),
                                                       "|" + (main.Library() / "Ants.icl").string(),
                                                       "|" + (main.Library() / "moths.icl").string()}));
}

TEST(ImportPublishLibrary, AFailureIsShownToTheUser)
{
    TPackage package;
    if (!package.made)
        GTEST_SKIP() << "compress is not installed";
    TBytes damaged = ReadFileBytes(package.file);
    // Cutting 100 bytes off the end still lets the dialog open, and the import then fails on the
    // short payload.
    damaged.resize(damaged.size() - 100);
    WriteFileBytes(package.dir / "damaged.spl", damaged);
    WriteFileText(package.dir / "foreign.spl", "plain text, not a package");
    struct TCase {
        fs::path File;
        QString Message;
    } cases[] = {
        {package.dir / "foreign.spl", "This file is not Vexilon publish library or need high version support"},
        {package.dir / "damaged.spl", "Decompress file failed:\nThe publish library payload is shorter than its libraries"},
    };
    for (const auto& c : cases) {
        TWindow main;
        main.window.show();
        QApplication::processEvents();
        // Only the damaged package gets as far as the dialog; the foreign file is refused before
        // it opens.
        if (c.File.filename() == "damaged.spl")
            WhenModal<TfrmImportSPL>([](TfrmImportSPL& dialog) { dialog.btnImport->click(); });
        bool result = true;
        // Message boxes shown during the import are collected and joined with bars, so each case
        // expects exactly one message.
        QStringList messages = MessagesOf([&] { result = main.window.ImportPublishLibrary(c.File); });
        EXPECT_EQ(messages.join("|").toStdString(), c.Message.toStdString());
        EXPECT_TRUE(main.Listed().empty());
    }
}

TEST(ImportPublishLibrary, CancelWhileDecodingStopsTheJobAndWritesNothing)
{
    TTempDir dir;
    // Long runs decode quickly into many pieces; the first report comes long before the end.
    TPublishIconLibrary big(dir / "big.spl");
    big.Title = "Big";
    // 96 << 20 bytes is 96 MiB of the letter a.
    big.Add({"\\Big", "Big", "", "big.icl", 1}, TBytes(96 << 20, 'a'));
    ASSERT_TRUE(big.SaveToFile()) << big.LastError;
    TTempDir library;
    int added = 0;
    QObject context;
    TfrmPublishing progress(dir / "big.spl", "Big", {0}, library.Path(), &context,
                            [&](const fs::path&, const std::string&) { ++added; });
    EXPECT_TRUE(progress.meterProgress->isHidden());
    EXPECT_TRUE(progress.lbMsg->text().isEmpty());
    QString seen;
    // A zero-interval timer polls inside exec's event loop until the label shows decompressing and
    // the meter has moved, then stops and cancels once.
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (progress.lbMsg->text() == "Decompressing publish library..." && progress.meterProgress->value() > 0) {
            watch.stop();
            seen = progress.windowTitle();
            EXPECT_TRUE(progress.meterProgress->isVisible());
            SaveWindowShot(progress, "publishing");
            progress.btnCancel->click();
        }
    });
    watch.start();
    EXPECT_EQ(progress.exec(), QDialog::Rejected);
    EXPECT_EQ(seen, "Importing [Big]");
    // The job reports itself stopped with its own error while the dialog's failure text stays
    // empty, so a cancel is not shown as a failure.
    EXPECT_TRUE(progress.Import().Stopped());
    EXPECT_EQ(progress.Import().LastError, "Decompressing thread terminated");
    EXPECT_TRUE(progress.FailureText().isEmpty());
    EXPECT_EQ(added, 0);
    EXPECT_TRUE(fs::is_empty(library.Path()));
}
