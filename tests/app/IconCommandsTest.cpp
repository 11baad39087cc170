/*
 * Drives TIconCommands through a fixture that owns a temporary folder, a TIconIO, scripted prompts
 * and the library commands, checking cut, copy, paste, delete and undelete, favourites,
 * transparency, and adding icons from files and bitmaps. Icons are made with generated BMP pages,
 * and each test checks the list's icon names and the items' captions in item order, which can
 * differ from list order after a sort. Scripted prompts record the questions asked and the
 * messages shown, and answer each question as set.
 */
#include "app/IconCommands.h"
#include "icon/PageImage.h"
#include "library/QVIcl.h"

#include "ScriptedPrompts.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {
// Members are built in declaration order, so dir, io and prompts exist before library and
// commands, which are given io and prompts; io is initialized here with an ini file in dir.
struct TFixture {
    TFixture() { io.Initialize(dir / "VexilonPro.ini"); }

    // Icons named by the letters, each with a page of its own, added to the list and
    // its items.
    static void Fill(TQVIconList& list, TSPIconList2& items, const std::string& names)
    {
        // Each letter is both the icon's name and its page's seed, so every icon's page bytes
        // differ; AddItems gets the inclusive range of list indexes just added.
        int before = list.Count();
        for (char name : names) {
            auto icon = std::make_unique<TQVIcon>();
            icon->AddImage(MakeBmpPage(16, 16, 4, name));
            icon->SetName(std::string(1, name));
            list.Add(std::move(icon));
        }
        items.AddItems(before, list.Count() - 1);
    }
    // Clears the selection first, so only the given item indexes end up selected.
    void Select(TSPIconList2& items, const std::vector<int>& indexes)
    {
        items.UnselectAll();
        for (int index : indexes)
            items.SetSelected(index, true);
    }
    // An ICL library of icons named by the letters.
    std::filesystem::path Library(const std::string& file, const std::string& names)
    {
        TQVIconList list;
        TSPIconList2 items;
        items.BindIconList(&list);
        Fill(list, items, names);
        TQVIcl writer;
        // A failed save fails the test and shows the writer's error.
        EXPECT_TRUE(writer.SaveToFile(dir / file, list)) << writer.LastError;
        return dir / file;
    }

    TTempDir dir;
    TIconIO io;
    TScriptedPrompts prompts;
    TLibraryCommands library{io, prompts};
    TIconCommands commands{library, io, prompts};
};

// The captions of the items in item order, joined.
std::string Captions(const TSPIconList2& items)
{
    std::string captions;
    for (int i = 0; i < items.Count(); ++i)
        captions += items.GetCaption(i);
    return captions;
}

std::string Names(const TQVIconList& list)
{
    std::string names;
    for (const std::string& name : IconNames(list))
        names += name;
    return names;
}

TBytes Page(const TQVIcon& icon, int page) { return {icon.ImageBits(page), icon.ImageBits(page) + icon.ImageSize(page)}; }

std::string ReadBack(const std::filesystem::path& file)
{
    TIconIO io;
    // A separate TIconIO with its own ini reads the file as a fresh start would.
    io.Initialize(file.parent_path() / "reread.ini");
    TQVIconList list;
    int count = 0;
    EXPECT_TRUE(io.ImportFile(list, file, count)) << io.LastError;
    return Names(list);
}
}

TEST(IconCommands, CutThenUndeleteBringsTheIconsBackAtTheEndAndPasteAddsThemAgain)
{
    TFixture f;
    TFixture::Fill(f.library.Library, f.library.Items, "ABCD");
    // Kept to prove later that pasted icons carry B's page bytes.
    TBytes pageOfB = Page(*f.library.Library.Items(1), 0);
    f.Select(f.library.Items, {1, 2});
    int iconsWhenTheEditorLetGo = -1;
    f.prompts.onClearEditor = [&] { iconsWhenTheEditorLetGo = f.library.Library.Count(); };
    ASSERT_TRUE(f.commands.Cut());
    // The editor was cleared while all 4 icons were still in the list.
    EXPECT_EQ(iconsWhenTheEditorLetGo, 4); // before the icons went
    EXPECT_EQ(Names(f.library.Library), "AD");
    EXPECT_EQ(Captions(f.library.Items), "AD");
    EXPECT_EQ(f.library.Items.SelectedCount(), 0);
    EXPECT_TRUE(f.prompts.questions.empty()); // Cut does not ask
    EXPECT_EQ(f.prompts.editorCleared, 1);
    EXPECT_EQ(f.commands.IconClipboard.Count(), 2);

    // Undelete returns the 2 cut icons and appends their items after the remaining ones.
    EXPECT_EQ(f.commands.Undelete(), 2);
    EXPECT_EQ(Captions(f.library.Items), "ADBC");
    EXPECT_EQ(f.library.Items.DeletedCount(), 0);
    EXPECT_EQ(f.commands.Paste(), 2);
    EXPECT_EQ(f.commands.Paste(), 2); // the clipboard keeps its content
    EXPECT_EQ(Names(f.library.Library), "ADBCBCBC");
    EXPECT_EQ(Captions(f.library.Items), "ADBCBCBC");
    // The copies of B sit at 2 (undeleted), 4 and 6 (pasted): "ADBCBCBC".
    for (int index : {2, 4, 6})
        EXPECT_EQ(Page(*f.library.Library.Items(index), 0), pageOfB) << index;
    // Pasted icons are copies: changing one leaves the clipboard and the others alone.
    f.library.Library.Items(4)->SetName("X");
    EXPECT_EQ(Names(f.commands.IconClipboard.Icons()), "BC");
    EXPECT_EQ(Captions(f.library.Items), "ADBCXCBC");
}

TEST(IconCommands, CopyInOneLibraryThenPasteInAnother)
{
    TFixture f;
    std::filesystem::path tools = f.Library("Tools.icl", "ABC"), arrows = f.Library("Arrows.icl", "XY");
    ASSERT_TRUE(f.library.OpenLibrary(tools));
    // After the sort the item order is A B C, so item 2 is C and item 0 is A.
    f.library.Items.Sort(1);
    f.Select(f.library.Items, {2, 0}); // C and A: copied in item order, A first
    EXPECT_EQ(f.commands.Copy(), 2);
    EXPECT_EQ(Names(f.library.Library), "ABC"); // Copy changes nothing
    EXPECT_FALSE(f.library.IsLibraryModified());
    ASSERT_TRUE(f.library.OpenLibrary(arrows));
    EXPECT_TRUE(f.prompts.questions.empty());
    EXPECT_EQ(f.commands.Paste(), 2);
    // Pasted icons are appended to the other library in item order.
    EXPECT_EQ(Captions(f.library.Items), "XYAC");
    EXPECT_TRUE(f.library.IsLibraryModified());
    ASSERT_TRUE(f.library.SaveLibrary(false));
    // Saving writes only the library now open; the first library keeps its three icons.
    EXPECT_EQ(ReadBack(arrows), "XYAC");
    EXPECT_EQ(ReadBack(tools), "ABC");
}

TEST(IconCommands, DeleteAsksWithTheCountAndOnlyYesDeletes)
{
    struct TCase {
        bool Favorites;
        TLibraryPrompts::TAnswer Answer;
        const char* Left;
    };
    const TCase cases[] = {
        {false, TLibraryPrompts::aYes, "AD"}, {false, TLibraryPrompts::aNo, "ABCD"},
        {false, TLibraryPrompts::aCancel, "ABCD"}, {true, TLibraryPrompts::aYes, "AD"},
        {true, TLibraryPrompts::aNo, "ABCD"},
    };
    for (const TCase& test : cases) {
        TFixture f;
        // Each case runs on the library list or on the favourites, with Yes, No or Cancel as the
        // answer.
        TQVIconList& list = test.Favorites ? f.library.Favorites : f.library.Library;
        TSPIconList2& items = test.Favorites ? f.library.FavoriteItems : f.library.Items;
        TFixture::Fill(list, items, "ABCD");
        list.SetModified(false);
        f.Select(items, {1, 2});
        f.prompts.answer = test.Answer;
        int iconsWhenTheEditorLetGo = -1;
        f.prompts.onClearEditor = [&] { iconsWhenTheEditorLetGo = list.Count(); };
        bool yes = test.Answer == TLibraryPrompts::aYes;
        EXPECT_EQ(f.commands.Delete(items), yes);
        EXPECT_EQ(f.prompts.questions, std::vector<std::string>{"Are you sure you want to delete these 2 items?"});
        EXPECT_EQ(Names(list), test.Left);
        EXPECT_EQ(Captions(items), test.Left);
        EXPECT_EQ(items.SelectedCount(), yes ? 0 : 2);
        // The 2 deleted items stay counted as deleted, which Undelete can bring back.
        EXPECT_EQ(items.DeletedCount(), yes ? 2 : 0);
        EXPECT_EQ(list.IsModified(), yes);
        EXPECT_EQ(f.prompts.editorCleared, yes ? 1 : 0);
        EXPECT_EQ(iconsWhenTheEditorLetGo, yes ? 4 : -1); // before the icons went
    }
    // Nothing selected: no question.
    TFixture f;
    TFixture::Fill(f.library.Library, f.library.Items, "AB");
    EXPECT_FALSE(f.commands.Delete(f.library.Items));
    EXPECT_TRUE(f.prompts.questions.empty());
}

TEST(IconCommands, TheOneSelectedItemCountsOnlyInView)
{
    TFixture f;
    TFixture::Fill(f.library.Library, f.library.Items, "ABCDEFGHIJ");
    // Windows mode: cells of 93 x 64, two columns and two rows in view.
    TGridLayout layout;
    layout.SetSource(&f.library.Items);
    layout.SetViewSize(2 * 93, 2 * 64);
    layout.Recalc();
    struct TCase {
        std::vector<int> Selected;
        bool ScrolledToEnd;
        int Target;
    };
    // A target only when exactly one item is selected and it is in view; two selected, none
    // selected, or one out of view gives -1.
    const TCase cases[] = {
        {{3}, false, 3},  {{9}, false, -1}, {{9}, true, 9},
        {{0, 3}, false, -1}, {{}, false, -1}, {{3}, true, -1},
    };
    for (const TCase& test : cases) {
        layout.ScrollTo(test.ScrolledToEnd ? 1 : 0);
        f.Select(f.library.Items, test.Selected);
        EXPECT_EQ(OnlySelectedItemInView(f.library.Items, layout), test.Target)
            << test.Selected.size() << " selected, scrolled to the end: " << test.ScrolledToEnd;
    }
}

TEST(IconCommands, TransparencyTakesTheTopLeftColourOfEveryPageOfEverySelectedIcon)
{
    const TRgba red{255, 0, 0, 255}, green{0, 160, 0, 255}, blue{0, 0, 255, 255};
    // Red wherever (x + y) is a multiple of 3, (0, 0) included; green or blue elsewhere.
    auto colourAt = [&](int x, int y) { return (x + y) % 3 == 0 ? red : (x + y) % 3 == 1 ? green : blue; };
    auto picture = [&](int side, TPixelFormat format) {
        TBitmap bitmap(side, side, TPixelFormat::pf24bit);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                bitmap.SetPixel(x, y, colourAt(x, y));
        bitmap.SetPixelFormat(format);
        return bitmap;
    };
    TFixture f;
    for (int i = 0; i < 2; ++i) {
        auto icon = std::make_unique<TQVIcon>();
        // Each icon gets three pages: 16 x 16 at 24 bits, 32 x 32 at 8 bits, and a 48 x 48 PNG
        // page at 32 bits.
        for (auto [side, format] : {std::pair{16, TPixelFormat::pf24bit}, std::pair{32, TPixelFormat::pf8bit}}) {
            TBitmap bitmap = picture(side, format);
            ASSERT_TRUE(icon->AddImageFromBitmap(bitmap, true, side, side, false, 0, 0)) << icon->LastError();
        }
        ASSERT_TRUE(icon->AddImage(EncodePngPage(picture(48, TPixelFormat::pf32bit)))) << icon->LastError();
        icon->SetName(i ? "Other" : "Flag");
        f.library.Library.Add(std::move(icon));
    }
    f.library.Items.AddItems(0, 1);
    // Cleared so that the check of IsLibraryModified below reflects only MakeTransparent.
    f.library.Library.SetModified(false);
    const TQVIcon& other = *f.library.Library.Items(1);
    std::vector<TBytes> otherPages;
    for (int page = 0; page < other.ImageCount(); ++page)
        otherPages.push_back(Page(other, page));

    f.Select(f.library.Items, {0});
    EXPECT_EQ(f.commands.MakeTransparent(), 1);
    EXPECT_TRUE(f.library.IsLibraryModified());
    const TQVIcon& flag = *f.library.Library.Items(0);
    ASSERT_EQ(flag.ImageCount(), 3);
    for (int page = 0; page < 3; ++page) {
        const TIconPage& format = flag.Resource().Pages[std::size_t(page)];
        int width = format.Width, height = format.Height, bits = format.BitCount;
        TBitmap canvas(width, height, TPixelFormat::pf32bit);
        // Each page is drawn at its own size and depth into a 32-bit canvas.
        flag.Draw(canvas, {0, 0, width, height}, width, height, bits);
        ASSERT_EQ(width, format.Width) << "page " << page << " drawn";
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                TRgba pixel = canvas.Pixel(x, y);
                bool clear = pixel.A == 0;
                bool kept = pixel == colourAt(x, y);
                // A red pixel counts as wrong unless it is clear; any other pixel counts as wrong
                // unless it kept its colour.
                wrong += colourAt(x, y) == red ? !clear : !kept;
            }
        EXPECT_EQ(wrong, 0) << "page " << page << ", " << width << " x " << height << " x " << bits;
    }
    // The icon that was not selected keeps its bytes.
    for (int page = 0; page < other.ImageCount(); ++page)
        EXPECT_EQ(Page(other, page), otherPages[std::size_t(page)]) << page;
}

TEST(IconCommands, AddFilesTakesOneFileWithItsErrorOrABatchThatSkipsBadFiles)
{
    TFixture f;
    WriteFileBytes(f.dir / "Globe.ico", MakeIconFile({MakeBmpPage(16, 16, 4), MakeBmpPage(32, 32, 8)}));
    WriteFileBytes(f.dir / "Broken.ico", {0, 0, 1, 0, 5, 0});
    std::filesystem::path tools = f.Library("Tools.icl", "AB");

    // Adding a single file shows the reader's error and adds nothing.
    EXPECT_EQ(f.commands.AddFiles({f.dir / "Broken.ico"}, f.library.Items), 0);
    ASSERT_EQ(f.prompts.shown.size(), 1u);
    EXPECT_EQ(f.prompts.shown[0], f.io.LastError);
    EXPECT_FALSE(f.prompts.shown[0].empty());

    EXPECT_EQ(f.commands.AddFiles({f.dir / "Globe.ico"}, f.library.Items), 1);
    // The batch adds A and B from the library and Globe, skips Broken without a message, and
    // returns 3.
    EXPECT_EQ(f.commands.AddFiles({tools, f.dir / "Broken.ico", f.dir / "Globe.ico"}, f.library.FavoriteItems), 3);
    EXPECT_EQ(f.prompts.shown.size(), 1u); // the batch shows nothing
    EXPECT_EQ(Captions(f.library.Items), "Globe");
    EXPECT_EQ(f.library.Library.Items(0)->ImageCount(), 2);
    EXPECT_EQ(Captions(f.library.FavoriteItems), "ABGlobe");
    EXPECT_EQ(Names(f.library.Favorites), "ABGlobe");
    // What the extraction commands select: the icons added, alone.
    f.library.Items.SetSelected(0, true);
    EXPECT_EQ(f.commands.AddFiles({tools, f.dir / "Globe.ico"}, f.library.Items), 3);
    // Selects every item from index 1 on and unselects the item already selected before them:
    // "0111".
    TIconCommands::SelectFrom(f.library.Items, 1);
    std::string selected;
    for (int i = 0; i < f.library.Items.Count(); ++i)
        selected += f.library.Items.GetSelected(i) ? '1' : '0';
    EXPECT_EQ(selected, "0111");
    EXPECT_EQ(f.library.Items.SelectedCount(), 3);
}

TEST(IconCommands, AddFromBitmapMakesOneIconOrTakesTheFilesTheConverterHandsOver)
{
    TFixture f;
    WriteFileBytes(f.dir / "Globe.ico", MakeIconFile({MakeBmpPage(16, 16, 4)}));
    auto picture = [] {
        TBitmap bitmap(300, 20, TPixelFormat::pf24bit);
        for (int x = 0; x < 300; ++x)
            bitmap.SetPixel(x, 5, {255, 0, 0, 255}); // a red line on black
        return bitmap;
    };
    TBitmap capture = picture();
    // A blank name gives the caption "Screen Capture", and a path gives its file name.
    EXPECT_EQ(f.commands.AddFromBitmap(" ", capture, false), 1);
    TBitmap photo = picture();
    EXPECT_EQ(f.commands.AddFromBitmap((f.dir / "Photo.bmp").string(), photo, false), 1);
    // With no conversion choice the dialog counts as cancelled and nothing is added.
    f.prompts.converted = std::nullopt; // the dialog is cancelled
    TBitmap cancelled = picture();
    EXPECT_EQ(f.commands.AddFromBitmap("Cancelled.bmp", cancelled, true), 0);
    f.prompts.converted = TLibraryPrompts::TConvertChoice{true, 3, 5, {}}; // the red line becomes clear
    TBitmap converted = picture();
    EXPECT_EQ(f.commands.AddFromBitmap("Line.bmp", converted, true), 1);
    // A choice naming files imports them instead of making an icon from the bitmap; Globe is added
    // but not selected.
    f.prompts.converted = TLibraryPrompts::TConvertChoice{false, 0, 0, {f.dir / "Globe.ico"}};
    TBitmap unused = picture();
    EXPECT_EQ(f.commands.AddFromBitmap("Unused.bmp", unused, true), 1);
    EXPECT_EQ(Captions(f.library.Items), "Screen CapturePhoto.bmpLine.bmpGlobe");
    EXPECT_EQ(f.library.Items.SelectedCount(), 1);
    EXPECT_TRUE(f.library.Items.GetSelected(2)); // the last icon made; the file's is not selected
    EXPECT_TRUE(f.prompts.shown.empty());

    const TIconPage& page = f.library.Library.Items(0)->Resource().Pages.at(0);
    // The 300 x 20 capture becomes a single 128 x 20 page at 24 bits.
    EXPECT_EQ(std::tuple(page.Width, page.Height, page.BitCount), std::tuple(128, 20, 24));
    for (int icon : {1, 2}) {
        const TQVIcon& line = *f.library.Library.Items(icon);
        TBitmap canvas(128, 20, TPixelFormat::pf32bit);
        int width = 128, height = 20, bits = 24;
        line.Draw(canvas, {0, 0, 128, 20}, width, height, bits);
        // Only icon 2 (Line.bmp) had a conversion choice setting clearing on, so only its red line
        // is clear; row 10 stays opaque black in both.
        bool clear = icon == 2;
        EXPECT_EQ(canvas.Pixel(64, 5).A == 0, clear) << icon;
        EXPECT_EQ(canvas.Pixel(64, 10), (TRgba{0, 0, 0, 255})) << icon;
    }
}

TEST(IconCommands, TheConvertersLargestPreviewKeepsItsSizeAsAPngPage)
{
    TFixture f;
    TBitmap preview(256, 256, TPixelFormat::pf32bit);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            preview.SetPixel(x, y, x < 100 ? TRgba{0, 0, 255, 255} : TRgba{255, 0, 0, 128});
    f.prompts.converted = TLibraryPrompts::TConvertChoice{true, 10, 10, {}};
    ASSERT_EQ(f.commands.AddFromBitmap("", preview, true), 1);
    const TQVIcon& icon = *f.library.Library.Items(0);
    // The 256 x 256 preview is stored as a PNG page at full size: the blue part is clear and the
    // half-transparent red is kept exactly.
    EXPECT_TRUE(icon.Resource().Pages.at(0).Png);
    TBitmap page = DecodePage({icon.ImageBits(0), icon.ImageSize(0)});
    ASSERT_EQ(std::pair(page.Width(), page.Height()), std::pair(256, 256));
    EXPECT_EQ(page.Pixel(50, 50).A, 0);
    EXPECT_EQ(page.Pixel(150, 50), (TRgba{255, 0, 0, 128}));
}

TEST(IconCommands, FirstSelectedIconFollowsTheItemOrder)
{
    TFixture f;
    TFixture::Fill(f.library.Library, f.library.Items, "CBA");
    // nullptr when nothing is selected.
    EXPECT_EQ(f.commands.FirstSelectedIcon(), nullptr);
    f.library.Items.Sort(1); // A B C
    f.Select(f.library.Items, {1, 2});
    ASSERT_NE(f.commands.FirstSelectedIcon(), nullptr);
    // List order is C B A, but the first selected item in item order is B.
    EXPECT_EQ(f.commands.FirstSelectedIcon()->Name(), "B");
}

TEST(IconCommands, FavouritesGetCopiesAndGiveCopiesBack)
{
    TFixture f;
    std::filesystem::path favouritesFile = f.dir / "Favorties.icl";
    TFixture::Fill(f.library.Library, f.library.Items, "ABC");
    f.library.Library.SetModified(false);
    f.Select(f.library.Items, {0, 2});
    EXPECT_EQ(f.commands.AddToFavorites(SelectedIcons(f.library.Items)), 2);
    EXPECT_EQ(Captions(f.library.FavoriteItems), "AC");
    // Renaming the favourite copy leaves the library untouched and unmodified.
    f.library.Favorites.Items(0)->SetName("Star");
    EXPECT_EQ(Names(f.library.Library), "ABC"); // copies, not the library's icons
    EXPECT_FALSE(f.library.Library.IsModified());

    f.Select(f.library.FavoriteItems, {0});
    EXPECT_EQ(f.commands.CopyFavoritesToLibrary(), 1);
    EXPECT_EQ(Captions(f.library.Items), "ABCStar");
    EXPECT_TRUE(f.library.Library.IsModified());

    // The favourites reach their file at the end of the run and come back at the next start.
    f.library.SaveFavorites(favouritesFile);
    TScriptedPrompts prompts;
    TLibraryCommands next(f.io, prompts);
    next.LoadFavorites(favouritesFile);
    EXPECT_EQ(Captions(next.FavoriteItems), "StarC");
}

TEST(IconCommands, ClearingTheFavouritesAsksAndEmptiesTheirFile)
{
    TFixture f;
    std::filesystem::path favouritesFile = f.dir / "Favorties.icl";
    TFixture::Fill(f.library.Favorites, f.library.FavoriteItems, "AB");
    f.library.SaveFavorites(favouritesFile);
    f.Select(f.library.FavoriteItems, {0});
    // Leaves A as a deleted item, which clearing must also drop.
    f.library.FavoriteItems.DeleteSelected();
    for (auto answer : {TLibraryPrompts::aNo, TLibraryPrompts::aCancel}) {
        f.prompts.answer = answer;
        // No and Cancel both leave the favourites as they were.
        EXPECT_FALSE(f.commands.ClearFavorites());
        EXPECT_EQ(Captions(f.library.FavoriteItems), "B");
    }
    f.prompts.answer = TLibraryPrompts::aYes;
    EXPECT_TRUE(f.commands.ClearFavorites());
    EXPECT_EQ(f.prompts.questions.back(), "Are you sure you want remove all favorite icons?");
    EXPECT_EQ(f.library.Favorites.Count(), 0);
    EXPECT_EQ(f.library.FavoriteItems.Count(), 0);
    EXPECT_EQ(f.library.FavoriteItems.DeletedCount(), 0);
    f.library.SaveFavorites(favouritesFile);
    TScriptedPrompts prompts;
    TLibraryCommands next(f.io, prompts);
    next.LoadFavorites(favouritesFile);
    EXPECT_EQ(next.Favorites.Count(), 0);
}

TEST(IconCommands, CopyToTheLibraryNamesTheLibrary)
{
    TFixture f;
    // With no library open the caption and hint name Untitled; once one is open they name its
    // file.
    EXPECT_EQ(f.commands.CopyFavoritesCaption(), "Copy icons to Untitled");
    EXPECT_EQ(f.commands.CopyFavoritesHint(), "Copy the currently selected icons to Untitled");
    ASSERT_TRUE(f.library.OpenLibrary(f.Library("Tools.icl", "A")));
    EXPECT_EQ(f.commands.CopyFavoritesCaption(), "Copy icons to Tools.icl");
    EXPECT_EQ(f.commands.CopyFavoritesHint(), "Copy the currently selected icons to Tools.icl");
}

TEST(IconCommands, SelectionsBeyondSixteenThousandIcons)
{
    TFixture f;
    TQVIconList& list = f.library.Library;
    // 20000 icons sharing one page; every one but the first is selected.
    const int count = 20000;
    auto icon = std::make_unique<TQVIcon>();
    icon->AddImage(MakeBmpPage(16, 16, 4));
    for (int i = 0; i < count; ++i) {
        auto copy = std::make_unique<TQVIcon>();
        copy->Assign(*icon);
        copy->SetName(std::to_string(i));
        list.Add(std::move(copy));
    }
    f.library.Items.AddItems(0, count - 1);
    f.library.Items.SelectAll();
    f.library.Items.SetSelected(0, false);
    EXPECT_EQ(f.commands.Copy(), count - 1);
    ASSERT_TRUE(f.commands.Cut());
    EXPECT_EQ(Names(list), "0");
    EXPECT_EQ(f.commands.Paste(), count - 1);
    EXPECT_EQ(f.library.Items.Count(), count);
    // The pasted icons keep their order, so the last one is named 19999.
    EXPECT_EQ(list.Items(count - 1)->Name(), std::to_string(count - 1));
}
