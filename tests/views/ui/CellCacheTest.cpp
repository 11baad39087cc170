#include "views/ui/CellCache.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
QImage Cell(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::blue);
    return image;
}
}

TEST(CellCache, LargeCellsStayWithinTheBudgetAndSmallOnesAreStillKept)
{
    TCellCache cache;
    std::vector<char> items(400); // their addresses stand for the items
    auto key = [&items](int i) { return TCellKey{&items[std::size_t(i)], 1}; };
    // Raw cells of icons with 16, 32, 48 and 256-pixel pages: 407 x 288, some 460 KB each.
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(cache.Keep(key(i), vmRaw, Cell(407, 288)).width(), 407);
        ASSERT_LE(cache.Bytes(), TCellCache::kDefaultBudget) << "after " << i + 1 << " cells";
        if (i == 250) {
            ASSERT_TRUE(cache.Find(key(140), vmRaw)); // a use keeps it
        }
    }
    EXPECT_TRUE(cache.Find(key(299), vmRaw));
    EXPECT_TRUE(cache.Find(key(140), vmRaw));
    // The least recently used went first: 141 came after 140 but was not used again.
    EXPECT_FALSE(cache.Find(key(141), vmRaw));
    EXPECT_FALSE(cache.Find(key(0), vmRaw));
    EXPECT_GT(cache.Count(), 100u);
    // Small cells of Desktop mode are kept as before.
    for (int i = 300; i < 400; ++i)
        cache.Keep(key(i), vmDesktop, Cell(72, 64));
    for (int i = 300; i < 400; ++i)
        EXPECT_TRUE(cache.Find(key(i), vmDesktop)) << i;
    EXPECT_LE(cache.Bytes(), TCellCache::kDefaultBudget);
    EXPECT_FALSE(cache.Find(key(300), vmRaw)); // another view mode is another rendering
    EXPECT_FALSE(cache.Find({&items[300], 2}, vmDesktop)); // so is another revision
}

TEST(CellCache, ACellLargerThanTheBudgetIsAnsweredButNotKept)
{
    TCellCache cache(100 * 1024);
    char small = 0, large = 0;
    cache.Keep({&small, 1}, vmRaw, Cell(72, 64));
    const QImage& shown = cache.Keep({&large, 1}, vmRaw, Cell(407, 288));
    EXPECT_EQ(shown.size(), QSize(407, 288));
    EXPECT_EQ(shown.pixelColor(200, 100), QColor(Qt::blue));
    EXPECT_FALSE(cache.Find({&large, 1}, vmRaw));
    EXPECT_TRUE(cache.Find({&small, 1}, vmRaw)); // nothing was dropped for it
    EXPECT_EQ(cache.Bytes(), 72 * 64 * 4);
}
