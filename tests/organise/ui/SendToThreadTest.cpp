/*
 * Checks SendLibraryTo, which runs a send for a pane and reports to the user through message boxes
 * parented to that pane. TBoxWatcher polls the pane's visible message boxes on a timer, so a test
 * can answer a box while that box's own modal loop runs. SendsRunning counts any TSendToThread
 * child of the pane as a send still in flight. Each test waits with QTest::qWaitFor until those
 * children are gone, then checks the files on disk or the box that was shown.
 */
#include "organise/ui/SendToThread.h"

#include "TestSupport.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {
bool SendsRunning(const QWidget& pane) { return !pane.findChildren<TSendToThread*>().isEmpty(); }

// Handles each message box that shows over the pane, also from inside a box's own
// event loop, as long as it lives.
class TBoxWatcher {
public:
    TBoxWatcher(QWidget& pane, std::function<void(QMessageBox&)> handle) : handle_(std::move(handle))
    {
        QPointer<QWidget> watched = &pane;
        // The QPointer becomes null once the pane is deleted, so the timer stops touching it; one
        // test deletes the pane from inside the handler.
        QObject::connect(&timer_, &QTimer::timeout, [this, watched] {
            if (!watched)
                return;
            for (QMessageBox* box : watched->findChildren<QMessageBox*>())
                if (box->isVisible() && seen_.insert(box).second)
                    handle_(*box);
        });
        timer_.start(5);
    }

private:
    QTimer timer_;
    std::function<void(QMessageBox&)> handle_;
    std::set<QMessageBox*> seen_;
};
}

TEST(SendToThread, OverwriteQuestionIsAskedOverThePane)
{
    TUserDirs dirs;
    TTempDir libraries;
    WriteFileText(libraries / "Toolbar.icl", "new library");
    struct TCase {
        QMessageBox::StandardButton answer;
        const char* kept;
    } cases[] = {{QMessageBox::Yes, "new library"}, {QMessageBox::No, "old library"}, {QMessageBox::Cancel, "old library"}};
    for (const TCase& c : cases) {
        WriteFileText(dirs.documents / "Toolbar.icl", "old library");
        QWidget pane;
        QStringList questions;
        TBoxWatcher watcher(pane, [&](QMessageBox& box) {
            questions << box.text();
            box.button(c.answer)->click();
        });
        SendLibraryTo(&pane, "mydoc", libraries / "Toolbar.icl", "Toolbar");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !SendsRunning(pane); }));
        EXPECT_EQ(questions, QStringList{"The destination file already exists. Do you want to overwrite it?"});
        EXPECT_EQ(ReadFileText(dirs.documents / "Toolbar.icl"), c.kept) << c.answer;
    }
}

TEST(SendToThread, AFailedSendIsShown)
{
    TTempDir noTools, libraries;
    WriteFileText(libraries / "Toolbar.icl", "library");
    const char* saved = std::getenv("PATH");
    std::string savedPath = saved;
    setenv("PATH", noTools.Path().c_str(), 1); // no xdg-email anywhere
    QWidget pane;
    SendLibraryTo(&pane, "email", libraries / "Toolbar.icl", "Toolbar");
    // PATH is restored before the ASSERT, because a failed ASSERT returns from the test and would
    // otherwise leave PATH changed for later tests.
    bool done = QTest::qWaitFor([&] { return !SendsRunning(pane) && pane.findChild<QMessageBox*>(); });
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(done);
    auto* box = pane.findChild<QMessageBox*>();
    EXPECT_EQ(box->text(), "MAPI failed");
    // The box title is the sender's display name.
    EXPECT_EQ(box->windowTitle(), "Mail Receiptor");
}

TEST(SendToThread, ClosingThePaneStopsItsSends)
{
    TUserDirs dirs;
    TTempDir libraries;
    WriteFileText(libraries / "Toolbar.icl", "new library");
    WriteFileText(dirs.documents / "Toolbar.icl", "old library");
    auto* pane = new QWidget;
    // The pane goes while its first send waits on the question; the second, queued
    // behind it, must not run any more.
    TBoxWatcher watcher(*pane, [&](QMessageBox&) { delete pane; });
    SendLibraryTo(pane, "mydoc", libraries / "Toolbar.icl", "Toolbar");
    SendLibraryTo(pane, "desktop", libraries / "Toolbar.icl", "Toolbar");
    // alive turns null when the pane is deleted, which is what the wait below looks for.
    QPointer<QWidget> alive = pane;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alive; }));
    EXPECT_EQ(ReadFileText(dirs.documents / "Toolbar.icl"), "old library");
    EXPECT_FALSE(std::filesystem::exists(dirs.desktop / "Shortcut to Toolbar.desktop"));
}
