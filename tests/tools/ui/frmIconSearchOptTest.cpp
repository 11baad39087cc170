/*
 * Checks the icon search options pane: the "All" box heading each of the colour and size groups,
 * the box captions, and the validation and request behind Search. Clicks go through the real check
 * boxes. The message boxes shown for refused searches are answered from a zero-interval timer, so
 * the tests run without a user.
 */
#include "tools/ui/frmIconSearchOpt.h"

#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// The checked states of a group's boxes, "All" first, as 0 and 1.
std::string States(QCheckBox* const* boxes, int count)
{
    std::string states;
    for (int i = 0; i < count; ++i)
        states += boxes[i]->isChecked() ? '1' : '0';
    return states;
}

// Presses "&Search" and answers the message it shows; the message's text, empty when none.
QString SearchAndReadMessage(TfrmIconSearchOpt& pane)
{
    // The zero-interval timer fires inside the modal message box's own event loop, which the click
    // enters, and there it reads and accepts the box. When no box appears, the click returns
    // before the timer can fire and the text stays empty.
    QString text;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
        }
    });
    watch.start(0);
    QTest::mouseClick(pane.btnSearch, Qt::LeftButton);
    return text;
}
}

TEST(IconSearchPane, AllBoxesFollowAndLeadTheirGroup)
{
    TfrmIconSearchOpt pane;
    EXPECT_EQ(States(pane.chkColors, 8), "11111111");
    EXPECT_EQ(States(pane.chkSizes, 10), "1111111111");
    // Unchecking a box unchecks "All" and leaves the others.
    pane.chkColors[3]->click();
    // With box 3 unchecked, All at index 0 clears too, and the other boxes keep their state.
    EXPECT_EQ(States(pane.chkColors, 8), "01101111");
    // Checking it again leaves "All" unchecked.
    pane.chkColors[3]->click();
    EXPECT_EQ(States(pane.chkColors, 8), "01111111");
    // Clicking All checks the whole group; clicking it again clears all eight.
    pane.chkColors[0]->click();
    EXPECT_EQ(States(pane.chkColors, 8), "11111111");
    pane.chkColors[0]->click();
    EXPECT_EQ(States(pane.chkColors, 8), "00000000");
    // A single box can be checked on its own while All stays clear.
    pane.chkColors[7]->click();
    EXPECT_EQ(States(pane.chkColors, 8), "00000001");
    // The size group has the same rules, apart from the colours.
    pane.chkSizes[0]->click();
    EXPECT_EQ(States(pane.chkSizes, 10), "0000000000");
    pane.chkSizes[4]->click();
    EXPECT_EQ(States(pane.chkSizes, 10), "0000100000");
    // All checks the whole size group, then unchecking the last box clears All, giving 0111111110;
    // the colour group is untouched.
    pane.chkSizes[0]->click();
    pane.chkSizes[9]->click();
    EXPECT_EQ(States(pane.chkSizes, 10), "0111111110");
    EXPECT_EQ(States(pane.chkColors, 8), "00000001");
}

TEST(IconSearchPane, BoxesHaveTheirCaptions)
{
    TfrmIconSearchOpt pane;
    QStringList colors, sizes;
    for (QCheckBox* box : pane.chkColors)
        colors << box->text();
    for (QCheckBox* box : pane.chkSizes)
        sizes << box->text();
    EXPECT_EQ(colors.join('|').toStdString(),
              "All Colors|Mono|16 Colors|256 Colors|15Bit Colors|16Bit Colors|True Color|Windows XP");
    EXPECT_EQ(sizes.join('|').toStdString(),
              "All Sizes|16 X 16|24 X 24|32 X 32|48 X 48|64 X 64|80 X 80|96 X 96|128 X 128|Other sizes");
    EXPECT_EQ(pane.windowTitle(), "Icon Search");
    EXPECT_TRUE(pane.btnSearch->isDefault());
}

TEST(IconSearchPane, AnIncompleteRequestIsRefusedWithItsMessage)
{
    TfrmIconSearchOpt pane;
    pane.show();
    QApplication::setActiveWindow(&pane);
    QSignalSpy asked(&pane, &TfrmIconSearchOpt::RunIconSearch);
    pane.edtKeyword->setText("   ");
    pane.btnSearch->setFocus();
    EXPECT_EQ(SearchAndReadMessage(pane), "You must input keyword");
    // A blank keyword is refused, and focus moves back to the keyword box even though the button
    // had it.
    EXPECT_EQ(pane.focusWidget(), pane.edtKeyword);
    pane.edtKeyword->setText("arrow ");
    pane.chkColors[0]->click();
    EXPECT_EQ(SearchAndReadMessage(pane), "You must select one color at least");
    pane.chkColors[7]->click();
    pane.chkSizes[0]->click();
    EXPECT_EQ(SearchAndReadMessage(pane), "You must select one size at least");
    EXPECT_EQ(asked.count(), 0);

    pane.chkSizes[4]->click();
    pane.chkSizes[9]->click();
    EXPECT_EQ(SearchAndReadMessage(pane), "");
    ASSERT_EQ(asked.count(), 1);
    // The keyword as typed, the chosen flags.
    EXPECT_EQ(pane.Request().Keyword, "arrow ");
    EXPECT_EQ(pane.Request().Colors, kSearchWindowsXP);
    EXPECT_EQ(pane.Request().Sizes, 0x010 | kSearchOtherSizes);
    // The request stays as it was searched while the boxes change.
    pane.chkColors[0]->click();
    EXPECT_EQ(pane.Request().Colors, kSearchWindowsXP);
    // Return in the keyword box searches too.
    QTest::keyClick(pane.edtKeyword, Qt::Key_Return);
    EXPECT_EQ(asked.count(), 2);
    EXPECT_EQ(pane.Request().Colors, 0xFF);

    if (QByteArray folder = qgetenv("VEXILON_SCREENSHOT_DIR"); !folder.isEmpty()) {
        pane.resize(230, 420);
        QTest::qWait(50);
        pane.grab().save(QString::fromLocal8Bit(folder) + "/search-options.png");
    }
}
