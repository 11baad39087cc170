/*
 * Drives the library pane through its tree widget, actions and modal boxes against a program home
 * in a temporary folder, checking the shown rows, which commands each selection enables, opening
 * on a click, deletion, renaming, sorting, drops and folder creation. The fixture builds the
 * folder, a TProgramHome on it and the pane on that home, and SetUp shows the pane and loads its
 * tree before every test. Add writes a library file and places it in the tree, and Rows flattens
 * the shown tree to text for comparison. A box that an action shows is answered by a polling timer
 * started before the action, because the action blocks in the box's event loop until it closes.
 */
#include "organise/ui/frmLibs.h"

#include "app/ui/frmConfirm.h"

#include "TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

namespace {
// Members are built in declaration order, so the temporary folder exists before the home is made
// on it, and the home exists before the pane and the library path are made from it.
struct frmLibsTest : testing::Test {
    TTempDir dir;
    TProgramHome home{dir.Path()};
    TfrmLibs pane{home};
    std::filesystem::path lib = home.LibraryFolder();

    void SetUp() override
    {
        // The pane is shown at a fixed size so that the item and header rectangles used by the
        // mouse clicks lie on the screen.
        pane.resize(300, 400);
        pane.show();
        pane.LoadLibraryTree();
    }
    TLibNode* Add(const std::string& name, const std::string& folderPath, int icons = 0)
    {
        // A fresh home may not have its library folder yet; creating it again when it exists does
        // nothing.
        std::filesystem::create_directories(lib);
        // The temporary stream is closed at the end of this statement, so the file is on disk
        // before the pane adds it.
        std::ofstream(lib / name) << "x";
        TLibNode* node = pane.AddLibraryToFolder(lib / name, folderPath);
        // Set after adding, so the Icons column shows this count once the tree is reloaded or
        // sorted.
        node->Library->IconCount = icons;
        return node;
    }
    // The shown rows, depth-first, each with its indentation and both columns.
    std::string Rows() const
    {
        QString text;
        // The lambda takes itself as an argument so that it can recurse, since a lambda cannot
        // name itself.
        auto walk = [&](auto& self, QTreeWidgetItem* item, int depth) -> void {
            // Each level indents by two spaces, and the " | " part appears only when the second
            // column has text, so a library whose count is 0 shows its name alone.
            text += QString(2 * depth, ' ') + item->text(0) + (item->text(1).isEmpty() ? "" : " | " + item->text(1)) + "\n";
            for (int i = 0; i < item->childCount(); ++i)
                self(self, item->child(i), depth + 1);
        };
        for (int i = 0; i < pane.treevLib->topLevelItemCount(); ++i)
            walk(walk, pane.treevLib->topLevelItem(i), 0);
        return text.toStdString();
    }
    void Click(TLibNode* node)
    {
        // Scrolling first keeps the item's visual rectangle inside the viewport, where the click
        // at its centre is delivered.
        QTreeWidgetItem* item = pane.ItemOf(node);
        pane.treevLib->scrollToItem(item);
        QTest::mouseClick(pane.treevLib->viewport(), Qt::LeftButton, {}, pane.treevLib->visualItemRect(item).center());
    }
};

// Answers the next modal box with the button once it shows, keeping its text.
void AnswerNextBox(QMessageBox::StandardButton button, QString& text)
{
    // The timer has no parent and deletes itself after answering once; the caller's text must
    // outlive the answer because it is written through a reference.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, button, &text] {
        // Until a message box is the active modal widget, each tick does nothing and the timer
        // keeps polling.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->button(button)->click();
            timer->deleteLater();
        }
    });
    timer->start(10);
}
}

TEST_F(frmLibsTest, ShowsTheRootExpandedAndTheIconCountsThatAreKnown)
{
    EXPECT_EQ(pane.treevLib->headerItem()->text(0), "Name");
    EXPECT_EQ(pane.treevLib->headerItem()->text(1), "Icons");
    EXPECT_EQ(Rows(), "Libraries\n");
    Add("one.icl", "\\A", 12);
    Add("two.icl", "", 0);
    pane.LoadLibraryTree(); // not saved: the list is still empty
    EXPECT_EQ(Rows(), "Libraries\n");
    // The reload dropped the unsaved libraries, so they are added again before saving this time.
    Add("one.icl", "\\A", 12);
    Add("two.icl", "", 0);
    pane.SaveLibraryTree();
    pane.LoadLibraryTree();
    // Library rows show the name without its extension, nested under the folder made from the path
    // "\A".
    EXPECT_EQ(Rows(), "Libraries\n  A\n    one | 12\n  two\n");
    EXPECT_TRUE(pane.treevLib->topLevelItem(0)->isExpanded());
    // After a load only the root is expanded, so folder A stays collapsed.
    EXPECT_FALSE(pane.ItemOf(pane.Tree().Root()->Children[0].get())->isExpanded());
}

TEST_F(frmLibsTest, CommandsAreEnabledByTheSelection)
{
    TLibNode* a = Add("a.icl", "\\F");
    TLibNode* folder = a->Parent;
    TLibNode* root = pane.Tree().Root();
    struct TCase {
        std::vector<TLibNode*> selected;
        bool withSendTo;
        const char* enabled;
    };
    // With the root, only the folder and insert commands are enabled; a folder or library adds
    // delete and rename; the send-to commands need a single library and a set OnSendTo; two items
    // allow only delete; any set that includes the root enables nothing.
    const TCase cases[] = {
        {{root}, true, "atLib_CreateFolder atLib_Insert "},
        {{folder}, true, "atLib_CreateFolder atLib_Insert atLib_Delete atLib_Rename "},
        {{a}, false, "atLib_CreateFolder atLib_Insert atLib_Delete atLib_Rename "},
        {{a}, true,
         "atLib_CreateFolder atLib_Insert atLib_Delete atLib_Rename atSendTo_Mail atSendTo_Desktop atSendTo_MyDoc "
         "atSendTo_Release "},
        {{a, folder}, true, "atLib_Delete "},
        {{a, root}, true, ""},
    };
    for (const auto& [selected, withSendTo, enabled] : cases) {
        if (withSendTo)
            pane.OnSendTo = [](const std::string&, const std::filesystem::path&, const std::string&) {};
        else
            pane.OnSendTo = nullptr;
        // Clearing first ensures that each case's selection replaces the previous one rather than
        // adding to it.
        pane.Select({});
        pane.Select(selected);
        QString names;
        for (const char* name : {"atLib_CreateFolder", "atLib_Insert", "atLib_Delete", "atLib_Rename", "atSendTo_Mail",
                                 "atSendTo_Desktop", "atSendTo_MyDoc", "atSendTo_Release"})
            if (pane.Action(name)->isEnabled())
                names += QString(name) + " ";
        // The selection size is streamed so that a failure shows which case broke.
        EXPECT_EQ(names.toStdString(), enabled) << selected.size();
    }
    // The send-to commands hand over the library's file and name.
    std::string sent;
    // The callback receives the target word, the library's file and its name without extension,
    // for example "desktop a.icl a".
    pane.OnSendTo = [&sent](const std::string& target, const std::filesystem::path& file, const std::string& name) {
        sent = target + " " + file.filename().string() + " " + name;
    };
    pane.Select({a});
    pane.Action("atSendTo_Desktop")->trigger();
    EXPECT_EQ(sent, "desktop a.icl a");
    EXPECT_EQ(pane.Action("atSendTo_Release")->text(), "Release to vexilon.example");
}

TEST_F(frmLibsTest, AClickOpensTheLibraryAndOffersToDropAFileThatIsGone)
{
    TLibNode* a = Add("a.icl", "");
    TLibNode* b = Add("b.icl", "");
    std::vector<std::filesystem::path> opened;
    bool openWorks = true;
    // A successful open reports 7 icons, which then shows in the Icons column and raises
    // OpenCount.
    pane.OnOpenLibrary = [&](const std::filesystem::path& file) {
        opened.push_back(file);
        if (openWorks) // as the main window does after reading the library
            pane.RecordLibraryOpened(file, 7);
        return openWorks;
    };
    Click(a);
    Click(a); // the focus did not move: nothing happens
    EXPECT_EQ(opened, std::vector<std::filesystem::path>{lib / "a.icl"});
    EXPECT_EQ(Rows(), "Libraries\n  a | 7\n  b\n");
    EXPECT_EQ(a->Library->OpenCount, 1);

    // From here opening fails, so the pane asks whether to remove the library from the list; No
    // keeps the row.
    openWorks = false;
    QString asked;
    AnswerNextBox(QMessageBox::No, asked);
    Click(b);
    EXPECT_EQ(asked.toStdString(), "Do you want remove the icon library [b] from list?");
    EXPECT_EQ(Rows(), "Libraries\n  a | 7\n  b\n");
    AnswerNextBox(QMessageBox::Yes, asked);
    // Focus has moved to b, so this click on a opens it again; the open fails, and Yes removes
    // only the row.
    Click(a);
    EXPECT_EQ(Rows(), "Libraries\n  b\n");
    EXPECT_TRUE(std::filesystem::exists(lib / "a.icl")); // the file is left alone
}

TEST_F(frmLibsTest, DeleteAsksAndDestroysTheFilesOnlyWhenTicked)
{
    Add("keep.icl", "\\A");
    Add("deep.icl", "\\A\\B");
    Add("other.icl", "");
    // The same tree is deleted twice, first with the box left unticked and then ticked, and the
    // two libraries are added back at the end of each pass.
    for (bool destroy : {false, true}) {
        TLibNode* folder = nullptr;
        // Folder A is looked up again on every pass because the previous pass removed it and Add
        // made a new node.
        for (const auto& child : pane.Tree().Root()->Children)
            if (child->Name == "A")
                folder = child.get();
        ASSERT_TRUE(folder);
        pane.Select({folder});
        QString asked;
        // A zero-delay shot fires inside the confirm dialog's own event loop once the delete
        // action blocks in it; the expected text shows that the box starts unticked.
        QTimer::singleShot(0, [&asked, destroy] {
            auto* dialog = qobject_cast<TfrmConfirm*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            asked = dialog->Message->text() + " / " + dialog->Check->text() + (dialog->Check->isChecked() ? " ticked" : "");
            dialog->Check->setChecked(destroy);
            dialog->accept();
        });
        pane.Action("atLib_Delete")->trigger();
        EXPECT_EQ(asked.toStdString(), "Are you sure you want remove library folder [A] from folder? / Destroy permanently");
        // Removing folder A also removes the library in its nested folder B, and leaves the
        // root-level library in place.
        EXPECT_EQ(Rows(), "Libraries\n  other\n");
        EXPECT_EQ(std::filesystem::exists(lib / "keep.icl"), !destroy);
        EXPECT_EQ(std::filesystem::exists(lib / "deep.icl"), !destroy);
        EXPECT_TRUE(std::filesystem::exists(lib / "other.icl"));
        Add("keep.icl", "\\A");
        Add("deep.icl", "\\A\\B");
    }
}

TEST_F(frmLibsTest, ARefusedRenameShowsWhyAndKeepsTheEditorOpen)
{
    TLibNode* a = Add("a.icl", "\\Icons");
    Add("x.icl", "\\Other");
    TLibNode* icons = a->Parent;
    pane.Select({icons});
    pane.Action("atLib_Rename")->trigger();
    QLineEdit* editor = pane.NameEditor();
    ASSERT_TRUE(editor);
    editor->setText("other");
    QString shown;
    AnswerNextBox(QMessageBox::Ok, shown);
    // The name "other" clashes with the folder "Other" even though the letter case differs.
    QTest::keyClick(editor, Qt::Key_Return);
    // The wait lets the refusal box appear and be answered before the editor is checked.
    QTest::qWait(50);
    EXPECT_EQ(shown.toStdString(), "The folder name [other] has already exists");
    editor = pane.NameEditor();
    ASSERT_TRUE(editor);
    // After the refusal the editor reopens holding the typed name, so the user can correct it.
    EXPECT_EQ(editor->text(), "other");
    EXPECT_TRUE(pane.IsEditing());
    editor->setText("Renamed");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_FALSE(pane.IsEditing());
    EXPECT_EQ(pane.ItemOf(icons)->text(0), "Renamed");

    // A library's file is renamed with it.
    pane.Select({a});
    pane.Action("atLib_Rename")->trigger();
    editor = pane.NameEditor();
    ASSERT_TRUE(editor);
    editor->setText("b");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(50);
    // The file keeps its extension while its stem follows the new name.
    EXPECT_TRUE(std::filesystem::exists(lib / "b.icl"));
    EXPECT_FALSE(std::filesystem::exists(lib / "a.icl"));
    EXPECT_EQ(pane.ItemOf(a)->text(0), "b");
}

TEST_F(frmLibsTest, TheHeaderSortsAndDropsMoveTheSelection)
{
    Add("small.icl", "", 2);
    Add("big.icl", "", 90);
    Add("mid.icl", "\\F", 30);
    QHeaderView* header = pane.treevLib->header();
    // The first click on the Icons header sorts ascending, and the folder, which has no count,
    // comes before the libraries.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(Rows(), "Libraries\n  F\n    mid | 30\n  small | 2\n  big | 90\n");
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // In descending order the folder moves to the end.
    EXPECT_EQ(Rows(), "Libraries\n  big | 90\n  small | 2\n  F\n    mid | 30\n");

    // Dropping the two libraries onto the folder moves them there in selection order
    // and keeps the sorting.
    TLibNode* root = pane.Tree().Root();
    // Under the descending sort the root's children are big, small and F, in that order.
    TLibNode* small = root->Children[1].get();
    TLibNode* folder = root->Children[2].get();
    pane.Select({small, root->Children[0].get()});
    pane.DropOn(folder);
    // Inside F the moved libraries are sorted with mid, still descending by count.
    EXPECT_EQ(Rows(), "Libraries\n  F\n    big | 90\n    mid | 30\n    small | 2\n");
    // The selection keeps the order in which it was made, with small first.
    EXPECT_EQ(pane.Selection().front(), small);
}

TEST_F(frmLibsTest, CreateFolderAsksForTheNameAndShowsRefusals)
{
    TLibNode* a = Add("a.icl", "\\Icons");
    // Typed into the input box once it shows; the title and prompt are kept.
    auto typeName = [](const QString& name, QString& asked) {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, name, &asked] {
            if (auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
                asked = input->windowTitle() + " " + input->labelText();
                input->setTextValue(name);
                input->accept();
                timer->deleteLater();
            }
        });
        timer->start(10);
    };
    QString asked, shown;
    pane.Select({a}); // a library: the folder goes into its folder
    typeName("Toolbars", asked);
    pane.Action("atLib_CreateFolder")->trigger();
    EXPECT_EQ(asked.toStdString(), "Input! New folder name:");
    // The new folder goes into the selected library's folder, Icons, beside the library.
    EXPECT_EQ(Rows(), "Libraries\n  Icons\n    a\n    Toolbars\n");
    pane.Select({a->Parent});
    typeName("toolbars", asked);
    // Both timers poll at once; each acts only on its own kind of dialog, so the input is answered
    // first and the refusal box after it.
    AnswerNextBox(QMessageBox::Ok, shown);
    pane.Action("atLib_CreateFolder")->trigger();
    // The name clashes with the existing Toolbars folder despite the letter case, so nothing is
    // created.
    EXPECT_EQ(shown.toStdString(), "The folder [toolbars] has already exists.");
    EXPECT_EQ(Rows(), "Libraries\n  Icons\n    a\n    Toolbars\n");
}
