#include "app/ui/frmMain.h"
#include "library/QVIcl.h"

#include "TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>

namespace {
struct TWindowFixture {
    std::unique_ptr<TfrmMain> Open()
    {
        TProgramHome programHome(home.Path());
        config = std::make_unique<TConfig>(programHome.SettingsFile());
        auto window = std::make_unique<TfrmMain>(*config, programHome);
        window->show();
        window->UpdateIdle();
        return window;
    }
    TXdgHomes xdgHomes; // the file types each window registers
    TTempDir home;
    std::unique_ptr<TConfig> config;
};

// Answers the next message box with the given button.
void AnswerNextMessageBox(QMessageBox::StandardButton button, QString* text = nullptr)
{
    QTimer::singleShot(0, [button, text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (text)
                *text = box->text();
            box->button(button)->click();
        }
    });
}
}

TEST(MainWindow, HasEveryActionWithItsShortcut)
{
    TWindowFixture fixture;
    auto window = fixture.Open();
    EXPECT_EQ(window->findChildren<QAction*>(QRegularExpression("^at")).size(), 73);
    EXPECT_EQ(window->Action("atFile_New")->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(window->Action("atTool_Clean")->text(), "&Eliminate Duplicate Icons");
    EXPECT_EQ(window->Action("atIcon_Undelete")->statusTip(), "Reinsert the icons you delete");
    EXPECT_FALSE(window->Action("atTool_Download")->isEnabled()); // comes with a later part
}

TEST(MainWindow, CaptionAndStatusFollowTheLibrary)
{
    TWindowFixture fixture;
    auto window = fixture.Open();
    EXPECT_EQ(window->windowTitle(), "Vexilon Pro 4.11 -- Untitled");
    EXPECT_EQ(window->Panel(1)->text(), "");
    EXPECT_EQ(window->Panel(2)->text(), "");
    EXPECT_FALSE(window->Action("atFile_Save")->isEnabled());
    EXPECT_FALSE(window->Action("atFile_Close")->isEnabled());

    WriteFileBytes(fixture.home / "Globe.ico", MakeIconFile({MakeBmpPage(16, 16, 4), MakeBmpPage(32, 32, 8)}));
    window->Commands().OpenLibrary(fixture.home / "Globe.ico");
    window->RefreshView(true, true);
    window->UpdateIdle();
    EXPECT_EQ(window->windowTitle(), "Vexilon Pro 4.11 -- Untitled");
    EXPECT_EQ(window->Panel(1)->text(), "1 icons");
    EXPECT_EQ(window->Panel(2)->text(), "Modified");
    EXPECT_TRUE(window->Action("atFile_Save")->isEnabled());
    EXPECT_EQ(window->Formats()->count(), 2);
    EXPECT_EQ(window->Formats()->itemText(0), "16x16, 16 Color");

}

TEST(MainWindow, ALibraryOpensUnderItsName)
{
    TWindowFixture fixture;
    TQVIconList list;
    for (int i = 0; i < 3; ++i) {
        auto icon = std::make_unique<TQVIcon>();
        icon->AddImage(MakeBmpPage(32, 32, 8, i));
        list.Add(std::move(icon));
    }
    TQVIcl writer;
    ASSERT_TRUE(writer.SaveToFile(fixture.home / "Tools.icl", list));
    auto window = fixture.Open();
    window->Commands().OpenLibrary(fixture.home / "Tools.icl");
    window->RefreshView(true, true);
    window->UpdateIdle();
    EXPECT_EQ(window->windowTitle(), "Vexilon Pro 4.11 -- Tools.icl");
    EXPECT_EQ(window->Panel(1)->text(), "3 icons");
    EXPECT_EQ(window->Panel(2)->text(), "");
    EXPECT_TRUE(window->Action("atFile_Recent1")->isVisible());
    EXPECT_EQ(window->Action("atFile_Recent1")->text(), "&1 Tools.icl");
    EXPECT_FALSE(window->Action("atFile_Recent2")->isVisible());
    EXPECT_TRUE(window->Action("atTool_Clean")->isEnabled());
}

TEST(MainWindow, WindowSettingsRoundTrip)
{
    TWindowFixture fixture;
    {
        std::ofstream(fixture.home / "VexilonPro.ini") << "[IconView]\nViewMode=3\nBackColor=0x000000\n"
                                                          "[Pictavo_MainForm]\nFolderPane=0\nSearchPane=0\nFavoritePane=0\n";
    }
    auto window = fixture.Open();
    EXPECT_EQ(window->Commands().Items.GetViewMode(), vmWindows); // Specific mode is never restored
    EXPECT_EQ(window->Commands().Items.CaptionColor(), 0xFFFFFFu);
    EXPECT_FALSE(window->NavigationTabs()->tabBar()->isVisible()); // only the Libraries tab
    window->Action("atView_Desktop")->trigger();
    window->Action("atView_NavPane")->trigger(); // hides the navigation pane
    window->UpdateIdle();
    EXPECT_FALSE(window->Action("atView_PreviewPane")->isEnabled());
    window->SaveWindowSettings();
    ASSERT_TRUE(fixture.config->Save());
    TConfig reread(fixture.home / "VexilonPro.ini");
    EXPECT_EQ(reread.GetInteger("IconView", "ViewMode"), 0);
    EXPECT_FALSE(reread.GetBool("Pictavo_MainForm", "NavigatePane"));
    EXPECT_EQ(reread.GetInteger("IconView", "BackColor"), 0);
}

TEST(MainWindow, ClosingAModifiedLibraryAsksAndCancelKeepsItOpen)
{
    TWindowFixture fixture;
    auto window = fixture.Open();
    WriteFileBytes(fixture.home / "Globe.ico", MakeIconFile({MakeBmpPage(16, 16, 4)}));
    window->Commands().OpenLibrary(fixture.home / "Globe.ico");
    QString question;
    AnswerNextMessageBox(QMessageBox::Cancel, &question);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(question, "Icon library [Untitled] has changed. Do you want to save the changes?");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Commands().Items.Count(), 1);
    AnswerNextMessageBox(QMessageBox::No);
    EXPECT_TRUE(window->close());
}

TEST(MainWindow, FavouritesComeBackAtTheNextStart)
{
    TWindowFixture fixture;
    TBytes page = MakeBmpPage(16, 16, 4, 3);
    {
        auto window = fixture.Open();
        auto star = std::make_unique<TQVIcon>();
        star->AddImage(page);
        star->SetName("Star");
        window->Commands().Favorites.Add(std::move(star));
        window->Commands().FavoriteItems.AddItems(0, 0);
        ASSERT_TRUE(window->close());
    }
    auto window = fixture.Open();
    const TQVIconList& favourites = window->Commands().Favorites;
    ASSERT_EQ(IconNames(favourites), std::vector<std::string>{"Star"});
    EXPECT_EQ(window->Commands().FavoriteItems.Count(), 1);
    const TQVIcon& star = *favourites.Items(0);
    EXPECT_EQ(TBytes(star.ImageBits(0), star.ImageBits(0) + star.ImageSize(0)), page);
}
