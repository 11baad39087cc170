/*
 * Checks TQVIconList's duplicate removal, modified tracking, copying and deletion, using one-page
 * icons. Icons made with the same seed count as duplicates even when their names differ.
 */
#include "icon/QVIconList.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {
std::unique_ptr<TQVIcon> MakeIcon(const std::string& name, int seed)
{
    auto icon = std::make_unique<TQVIcon>();
    icon->AddImage(MakeBmpPage(16, 16, 4, seed));
    icon->SetName(name);
    return icon;
}

}

TEST(QVIconList, RemoveDuplicatesKeepsTheFirstOfEachGroupInOrder)
{
    TQVIconList list;
    list.Add(MakeIcon("A", 1));
    list.Add(MakeIcon("X", 2));
    list.Add(MakeIcon("B", 1));
    list.Add(MakeIcon("C", 1));
    list.Add(MakeIcon("D", 3));
    list.Add(MakeIcon("Y", 2));
    // The flag is cleared first, so the test can see that removing duplicates sets it.
    list.SetModified(false);
    int removed = -1;
    ASSERT_TRUE(list.RemoveDuplicates(removed));
    EXPECT_EQ(removed, 3);
    EXPECT_EQ(IconNames(list), (std::vector<std::string>{"A", "X", "D"}));
    EXPECT_TRUE(list.IsModified());
}

TEST(QVIconList, RemoveDuplicatesOnShortListsChangesNothing)
{
    // With zero or one icon there is nothing to compare: nothing is removed and the flag stays
    // clear.
    for (int count : {0, 1}) {
        TQVIconList list;
        if (count)
            list.Add(MakeIcon("only", 1));
        list.SetModified(false);
        int removed = -1;
        ASSERT_TRUE(list.RemoveDuplicates(removed));
        EXPECT_EQ(removed, 0);
        EXPECT_EQ(list.Count(), count);
        EXPECT_FALSE(list.IsModified());
    }
}

TEST(QVIconList, ModifiedStateCombinesListAndIcons)
{
    TQVIconList list;
    list.Add(MakeIcon("a", 1));
    list.SetModified(false);
    EXPECT_FALSE(list.IsModified());
    // Renaming marks the icon, and the list counts as modified when any of its icons is;
    // SetModified(false) clears both, while SetModified(true) marks only the list.
    list.Items(0)->SetName("renamed");
    EXPECT_TRUE(list.IsModified());
    list.SetModified(false);
    EXPECT_FALSE(list.IsModified());
    EXPECT_FALSE(list.Items(0)->Modified);
    list.SetModified(true);
    EXPECT_TRUE(list.IsModified());
    EXPECT_FALSE(list.Items(0)->Modified);
}

TEST(QVIconList, AppendCopiesLeavesTheSourceAlone)
{
    TQVIconList source, target;
    source.Add(MakeIcon("a", 1));
    source.Add(MakeIcon("b", 2));
    source.SetModified(false);
    // The copies are marked modified and are independent, so changing them leaves the source
    // untouched.
    target.AppendCopies(source);
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(IconNames(target), IconNames(source));
    EXPECT_TRUE(target.Items(1)->Modified);
    target.Items(0)->DeleteImage(0);
    target.Items(1)->SetName("changed");
    EXPECT_EQ(source.Items(0)->ImageCount(), 1);
    EXPECT_EQ(source.Items(1)->Name(), "b");
    EXPECT_FALSE(source.IsModified());
    // Appending a list to itself copies only its two original icons once each, doubling it.
    source.AppendCopies(source);
    EXPECT_EQ(IconNames(source), (std::vector<std::string>{"a", "b", "a", "b"}));
}

TEST(QVIconList, DeleteHandsTheIconBackOrDestroysIt)
{
    TQVIconList list;
    list.Add(MakeIcon("a", 1));
    list.Add(MakeIcon("b", 2));
    list.SetModified(false);
    // Passing false hands the icon back to the caller; passing true destroys it and returns
    // nothing. Either way the list shrinks and is marked modified.
    std::unique_ptr<TQVIcon> taken = list.Delete(0, false);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->Name(), "a");
    EXPECT_TRUE(list.IsModified());
    EXPECT_FALSE(list.Delete(0, true));
    EXPECT_EQ(list.Count(), 0);
}
