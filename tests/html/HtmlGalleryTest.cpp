/*
 * Tests for THtmlGallery, which writes one picture file per icon of a TSPIconList2 and a set of
 * linked HTML pages into a folder. Run first saves the pictures, then the pages, reports each step
 * through an optional callback, sets LastError on failure, and afterwards gives the written paths
 * through ImageFiles and PageFiles. Pages are named after the stem of LibraryFile with "_N.htm"
 * appended, and "Untitled" when no library file is set. The tests check the exact markup, how
 * icons split into pages and rows, naming around files already in the folder, picture size and
 * depth, the chosen range, cleanup after a failure or stop, escaping, and relative links.
 */
#include "html/HtmlGallery.h"

#include "TestSupport.h"
#include "convert/ISeeBitmap.h"
#include "views/SPIconList2.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace fs = std::filesystem;

namespace {
// A grid of icons with one 24-bit page each, named "Name i".
struct TGrid {
    // The list owns the icons; items shows them and must be bound again after icons are added
    // later, as the tests that start from TGrid(0) do.
    TQVIconList list;
    TSPIconList2 items;
    explicit TGrid(int count, int side = 16)
    {
        for (int i = 0; i < count; ++i)
            Add("Name " + std::to_string(i), MakeBmpPage(side, side, 24, i));
        items.BindIconList(&list);
    }
    void Add(const std::string& name, const TBytes& page)
    {
        auto icon = std::make_unique<TQVIcon>();
        icon->AddImage(page);
        icon->SetName(name);
        list.Add(std::move(icon));
    }
};

// An 8 x 8 grid per page and the title "Gallery" unless a test overrides them; other options keep
// their defaults.
THtmlGalleryOptions Options(const fs::path& folder, int columns = 8, int rows = 8)
{
    THtmlGalleryOptions options;
    options.Folder = folder;
    options.Columns = columns;
    options.Rows = rows;
    options.Title = "Gallery";
    return options;
}

int Count(const std::string& text, const std::string& piece)
{
    // Counts non-overlapping matches, searching again just past the end of each one: "aaaa" holds
    // "aa" twice.
    int count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

// The cells of each row of the page's icon table.
std::vector<int> RowCells(const std::string& page)
{
    std::vector<int> rows;
    // The inner icon table runs from its opening to the first "</TABLE></TD></TR>"; each of its
    // rows starts with "<TR>\r\n" and its cells are counted up to the next "</TR>".
    std::size_t begin = page.find("<P><TR><TD ALIGN=CENTER><TABLE>\r\n"), end = page.find("</TABLE></TD></TR>");
    std::string table = page.substr(begin, end - begin);
    for (std::size_t at = table.find("<TR>\r\n"); at != std::string::npos; at = table.find("<TR>\r\n", at + 1)) {
        std::size_t next = table.find("</TR>", at);
        rows.push_back(Count(table.substr(at, next - at), "<TD ALIGN=CENTER VALIGN=BOTTOM>"));
    }
    return rows;
}

std::vector<std::string> Names(const std::vector<fs::path>& files)
{
    std::vector<std::string> names;
    for (const fs::path& file : files)
        names.push_back(file.filename().string());
    return names;
}

std::vector<std::string> FolderEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted so the comparison does not depend on the order the directory lists its entries.
    std::sort(names.begin(), names.end());
    return names;
}
}

// The pieces of a page, line by line, for two pages of two cells and one of one.
TEST(HtmlGallery, WritesThePagesPieceByPiece)
{
    TTempDir dir;
    TGrid grid(3);
    // Three icons in a 2 x 1 grid give two pages, two cells then one.
    THtmlGalleryOptions options = Options(dir.Path(), 2, 1);
    options.LibraryFile = "/somewhere/Toolbar.icl";
    // The blanks around the title are dropped in both the TITLE and the heading.
    options.Title = "  My icons ";
    THtmlGallery gallery(grid.items, options);
    ASSERT_TRUE(gallery.Run()) << gallery.LastError;
    const std::string font = "<FONT face=\"Verdana, Arial, Helvetica, Sans-Serif\"";
    // Every line ends in CR LF; each page repeats the same head and title row.
    const std::string header =
        "<HTML><HEAD><META charset=\"utf-8\"><TITLE>My icons</TITLE></HEAD>\r\n"
        "<BODY bgcolor=\"#ffffff\" text=\"#000099\" link=\"#660066\" vlink=\"#cc99cc\" alink=\"#33ff99\">\r\n"
        "<TABLE>\r\n"
        "<TR><TD ALIGN=CENTER>" + font + " size=\"+1\"><B>My icons</B></FONT></TD></TR>\r\n"
        "<P><TR><TD ALIGN=CENTER><TABLE>\r\n";
    auto cell = [&](int i) {
        return "<TD ALIGN=CENTER VALIGN=BOTTOM>" + font + " size=\"-2\"><IMG SRC=\"Icon" + std::to_string(i) +
               ".png\" ALT=\"Name " + std::to_string(i) + "\"><BR>Name " + std::to_string(i) + "</FONT></TD>\r\n";
    };
    const std::string navigationStart = "</TABLE></TD></TR>\r\n"
                                        "<TR><TD ALIGN=CENTER><BR>" + font + "> <B>Page:</B>&nbsp;&nbsp;</FONT>\r\n";
    const std::string prevNextStart = "</TD></TR>\r\n<P><TR><TD ALIGN=CENTER><TR><TD ALIGN=CENTER>[ " + font + ">\r\n";
    const std::string between = "</FONT> ]&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;[ " + font + ">\r\n";
    const std::string end = "</FONT> ]</TD></TR></TABLE></BODY></HTML>\r\n";
    // A page shows its own number in bold without a link and links every other number; Prev on the
    // first page and Next on the last stand as plain text.
    const std::string first = header + "<TR>\r\n" + cell(0) + cell(1) + "</TR>\r\n" + navigationStart +
                              font + "><B>1</B></FONT>&nbsp;\r\n" +
                              "<A HREF=\"Toolbar_2.htm\">" + font + ">2</FONT></A>&nbsp;\r\n" + prevNextStart +
                              "Prev\r\n" + between + "<A HREF=\"Toolbar_2.htm\">Next</A>\r\n" + end;
    const std::string second = header + "<TR>\r\n" + cell(2) + "</TR>\r\n" + navigationStart +
                               "<A HREF=\"Toolbar_1.htm\">" + font + ">1</FONT></A>&nbsp;\r\n" +
                               font + "><B>2</B></FONT>&nbsp;\r\n" + prevNextStart +
                               "<A HREF=\"Toolbar_1.htm\">Prev</A>\r\n" + between + "Next\r\n" + end;
    EXPECT_EQ(ReadFileText(dir / "Toolbar_1.htm"), first);
    EXPECT_EQ(ReadFileText(dir / "Toolbar_2.htm"), second);
    // The folder holds only the three pictures and two pages, nothing else.
    EXPECT_EQ(FolderEntries(dir.Path()),
              (std::vector<std::string>{"Icon0.png", "Icon1.png", "Icon2.png", "Toolbar_1.htm", "Toolbar_2.htm"}));
}

// Cells per page and per row, and which page numbers each page links.
TEST(HtmlGallery, SplitsTheIconsIntoPagesAndRows)
{
    struct TCase {
        int icons, columns, rows;
        std::vector<std::vector<int>> rowCells; // per page
    };
    const std::vector<int> fullPage(8, 8);
    std::vector<int> lastOf100(4, 8);
    lastOf100.push_back(4);
    // With 8 x 8, a page takes 64 icons: 100 icons give a full page and 36 more, four rows of
    // eight and a row of four; 128 give exactly two full pages; 10 icons in four columns fit one
    // page as 4, 4 and 2.
    const TCase cases[] = {
        {100, 8, 8, {fullPage, lastOf100}},
        {128, 8, 8, {fullPage, fullPage}},
        {10, 4, 8, {{4, 4, 2}}},
        {1, 1, 1, {{1}}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.icons);
        TTempDir dir;
        TGrid grid(test.icons);
        THtmlGallery gallery(grid.items, Options(dir.Path(), test.columns, test.rows));
        std::vector<THtmlGalleryStatus> reports;
        ASSERT_TRUE(gallery.Run([&](const THtmlGalleryStatus& status) { reports.push_back(status); }));
        const int pageCount = int(test.rowCells.size());
        ASSERT_EQ(gallery.PageFiles().size(), test.rowCells.size());
        for (int p = 0; p < pageCount; ++p) {
            SCOPED_TRACE(p);
            std::string page = ReadFileText(gallery.PageFiles()[std::size_t(p)]);
            EXPECT_EQ(RowCells(page), test.rowCells[std::size_t(p)]);
            // Each page links every other page number once and shows its own number once in bold.
            for (int other = 0; other < pageCount; ++other) {
                std::string number = std::to_string(other + 1);
                std::string link = "<A HREF=\"Untitled_" + number + ".htm\"><FONT face=\"Verdana, Arial, Helvetica, "
                                   "Sans-Serif\">" + number + "</FONT></A>&nbsp;";
                std::string bold = "<B>" + number + "</B></FONT>&nbsp;";
                EXPECT_EQ(Count(page, link), other == p ? 0 : 1);
                EXPECT_EQ(Count(page, bold), other == p ? 1 : 0);
            }
            // Prev is plain text only on the first page and a link elsewhere; Next likewise on the
            // last page.
            EXPECT_EQ(Count(page, "\r\nPrev\r\n"), p == 0 ? 1 : 0);
            EXPECT_EQ(Count(page, "\r\nNext\r\n"), p == pageCount - 1 ? 1 : 0);
            EXPECT_EQ(Count(page, ">Prev</A>"), p == 0 ? 0 : 1);
            EXPECT_EQ(Count(page, ">Next</A>"), p == pageCount - 1 ? 0 : 1);
        }
        // One step per picture and per page, each reported once, then "Finished".
        const int total = test.icons + pageCount;
        ASSERT_EQ(int(reports.size()), total + 1);
        for (int i = 0; i < total; ++i)
            EXPECT_EQ(reports[std::size_t(i)].Done, i + 1);
        EXPECT_EQ(reports.back().Text, "Finished");
        EXPECT_EQ(reports.back().Done, total);
        EXPECT_EQ(reports.back().Total, total);
        EXPECT_EQ(Count(reports[0].Text, "Copy icon to Icon"), 1);
        // Pages are written after all pictures, so the last step before "Finished" writes the last
        // page.
        EXPECT_EQ(reports[std::size_t(total - 1)].Text, "Generate html file Untitled_" + std::to_string(pageCount) + ".htm");
    }
}

// Names that are taken get a number: pages skip it, pictures append it.
TEST(HtmlGallery, KeepsFilesThatAreAlreadyThere)
{
    struct TCase {
        std::vector<std::string> existing;
        std::vector<std::string> pictures, pages;
    };
    // A taken page name is skipped, so the next free number is used; a taken picture name gets a
    // counter appended, "Icon1" becoming "Icon11", or "Icon12" when that is taken too; Icon1.jpg
    // has another extension and changes nothing.
    const TCase cases[] = {
        {{"Toolbar_1.htm"}, {"Icon0.png", "Icon1.png", "Icon2.png"}, {"Toolbar_2.htm", "Toolbar_3.htm"}},
        {{"Toolbar_2.htm"}, {"Icon0.png", "Icon1.png", "Icon2.png"}, {"Toolbar_1.htm", "Toolbar_3.htm"}},
        {{"Icon1.png"}, {"Icon0.png", "Icon11.png", "Icon2.png"}, {"Toolbar_1.htm", "Toolbar_2.htm"}},
        {{"Icon1.png", "Icon11.png", "Icon1.jpg"}, {"Icon0.png", "Icon12.png", "Icon2.png"}, {"Toolbar_1.htm", "Toolbar_2.htm"}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.existing.front());
        TTempDir dir;
        for (const std::string& name : test.existing)
            WriteFileText(dir / name, "kept");
        TGrid grid(3);
        THtmlGalleryOptions options = Options(dir.Path(), 2, 1);
        options.LibraryFile = "Toolbar.icl";
        THtmlGallery gallery(grid.items, options);
        ASSERT_TRUE(gallery.Run()) << gallery.LastError;
        EXPECT_EQ(Names(gallery.ImageFiles()), test.pictures);
        EXPECT_EQ(Names(gallery.PageFiles()), test.pages);
        // Files already there keep their contents.
        for (const std::string& name : test.existing)
            EXPECT_EQ(ReadFileText(dir / name), "kept");
        std::string page = ReadFileText(gallery.PageFiles()[0]);
        // The first page refers to the picture and the next page by the names actually written.
        EXPECT_EQ(Count(page, "<IMG SRC=\"" + test.pictures[1] + "\""), 1);
        EXPECT_EQ(Count(page, "<A HREF=\"" + test.pages[1] + "\">Next</A>"), 1);
    }
    // Icon5 taken makes Icon51, which then is taken for the icon at 51.
    TTempDir dir;
    WriteFileText(dir / "Icon5.png", "kept");
    // With Icon5.png taken, icon 5 is saved as Icon51.png; 52 icons are needed to reach icon 51,
    // whose own name this run has then already used, so it gets Icon511.png.
    TGrid grid(52);
    THtmlGallery gallery(grid.items, Options(dir.Path()));
    ASSERT_TRUE(gallery.Run());
    EXPECT_EQ(gallery.ImageFiles()[5].filename(), "Icon51.png");
    EXPECT_EQ(gallery.ImageFiles()[51].filename(), "Icon511.png");
}

// The pages' own size, not the size asked for, on white where the icon is transparent,
// at the depth the format stores.
TEST(HtmlGallery, DrawsEachIconAtThePagesOwnSize)
{
    TTempDir dir;
    TGrid grid(0);
    // The first icon gets a 16 x 16 page and then a 20 x 20 one; the second holds a single 48 x 48
    // page at 8 bits.
    grid.Add("small", MakeBmpPage(16, 16, 24, 5, 3));
    TBytes large = MakeBmpPage(48, 48, 8, 1);
    grid.list.Items(0)->AddImage(MakeBmpPage(20, 20, 24, 9));
    grid.Add("large", large);
    grid.items.BindIconList(&grid.list);
    THtmlGalleryOptions options = Options(dir.Path());
    // Asking for 32 x 32 picks the page nearest that size, not a scaled copy.
    options.Width = options.Height = 32;
    THtmlGallery gallery(grid.items, options);
    ASSERT_TRUE(gallery.Run()) << gallery.LastError;
    TISeeBitmap picture;
    picture.LoadFromFile(gallery.ImageFiles()[0]);
    ASSERT_EQ(picture.ErrorText, "");
    // 20 x 20 lies closer to 32 x 32 than 16 x 16 does.
    ASSERT_EQ(picture.Width(), 20);
    ASSERT_EQ(picture.Height(), 20);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{3, 7}, std::pair{19, 19}}) {
        // The 20 x 20 page's pixels follow v = x + 2y + 9; at (3, 7), v is 26, giving 170, 144,
        // 118, opaque.
        unsigned v = unsigned(x + 2 * y + 9);
        EXPECT_EQ(picture.Pixel(x, y), (TRgba{std::uint8_t(v * 5 + 40), std::uint8_t(v * 4 + 40), std::uint8_t(v * 3 + 40), 255}));
    }
    // With the 20 x 20 page gone only the 16 x 16 one is left; written as bmp it is 24-bit.
    grid.list.Items(0)->DeleteImage(1);
    TTempDir again;
    options.Folder = again.Path();
    options.Extension = "bmp";
    THtmlGallery second(grid.items, options);
    ASSERT_TRUE(second.Run()) << second.LastError;
    picture.LoadFromFile(second.ImageFiles()[0]);
    ASSERT_EQ(picture.Width(), 16);
    EXPECT_EQ(picture.LoadedBitCount, 24);
    // (3, 4) is where the icon is transparent and comes out white; beside it, (2, 4) has v = 2 + 8
    // + 5 = 15, giving 115, 100, 85.
    EXPECT_EQ(picture.Pixel(3, 4), (TRgba{255, 255, 255, 255}));
    unsigned v = 2 + 2 * 4 + 5;
    EXPECT_EQ(picture.Pixel(2, 4), (TRgba{std::uint8_t(v * 5 + 40), std::uint8_t(v * 4 + 40), std::uint8_t(v * 3 + 40), 255}));
    picture.LoadFromFile(second.ImageFiles()[1]);
    // The 48 x 48 icon keeps its only size even though it is larger than the 32 asked for.
    EXPECT_EQ(picture.Width(), 48);
    EXPECT_EQ(picture.Height(), 48);
}

// Only the icons of the range, each under its place in the grid.
TEST(HtmlGallery, WritesTheRangeUnderTheGridPositions)
{
    struct TCase {
        THtmlRange range;
        std::vector<std::string> pictures, captions;
    };
    const TCase cases[] = {
        {hrAll, {"Icon0.png", "Icon1.png", "Icon2.png", "Icon3.png", "Icon4.png"}, {"Name 0", "Name 1", "Name 2", "Name 3", "Name 4"}},
        {hrSelected, {"Icon1.png", "Icon3.png"}, {"Name 1", "Name 3"}},
        {hrUnselected, {"Icon0.png", "Icon2.png", "Icon4.png"}, {"Name 0", "Name 2", "Name 4"}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(int(test.range));
        TTempDir dir;
        TGrid grid(5);
        // Icons 1 and 3 are selected; the number in a picture's name follows the icon's place in
        // the grid, not the order of writing, so the selected range gives Icon1 and Icon3.
        grid.items.SetSelected(1, true);
        grid.items.SetSelected(3, true);
        THtmlGalleryOptions options = Options(dir.Path());
        options.Range = test.range;
        THtmlGallery gallery(grid.items, options);
        ASSERT_TRUE(gallery.Run());
        EXPECT_EQ(Names(gallery.ImageFiles()), test.pictures);
        std::string page = ReadFileText(dir / "Untitled_1.htm");
        EXPECT_EQ(Count(page, "<IMG SRC="), int(test.pictures.size()));
        for (std::size_t i = 0; i < test.pictures.size(); ++i) {
            EXPECT_TRUE(fs::exists(dir / test.pictures[i]));
            EXPECT_EQ(Count(page, "<IMG SRC=\"" + test.pictures[i] + "\" ALT=\"" + test.captions[i] + "\"><BR>" +
                                      test.captions[i] + "</FONT>"), 1);
        }
    }
}

// A save that fails, a picture's or a page's, leaves no file of the gallery behind;
// so does a stop.
TEST(HtmlGallery, LeavesNothingWhenItFailsOrStops)
{
    enum TEnd { kLargePicture, kPage, kStop };
    for (TEnd end : {kLargePicture, kPage, kStop}) {
        SCOPED_TRACE(int(end));
        TTempDir dir;
        WriteFileText(dir / "keep.txt", "kept");
        TGrid grid(6);
        // Four icons per page over six icons make two pages and eight steps. With kLargePicture,
        // icon 4 gains a 64 x 64 page, picked because 64 is asked for, and its file goes over the
        // limit; with kPage every picture fits but the first page does not.
        if (end == kLargePicture)
            grid.list.Items(4)->AddImage(MakeBmpPage(64, 64, 24));
        THtmlGalleryOptions options = Options(dir.Path(), 2, 2);
        options.Extension = "bmp";
        options.Width = options.Height = 64;
        THtmlGallery gallery(grid.items, options);
        std::vector<THtmlGalleryStatus> reports;
        bool ok = false;
        {
            // A 16 x 16 bitmap file has 822 bytes, a 64 x 64 one and a page of four cells more.
            std::unique_ptr<TFileSizeLimit> limit;
            // The size limit is held only while Run works, and not at all for the stop case.
            if (end != kStop)
                limit = std::make_unique<TFileSizeLimit>(1000);
            ok = gallery.Run([&](const THtmlGalleryStatus& status) {
                reports.push_back(status);
                // Done reaches 7 after the six pictures and the first page, so the stop comes
                // before the second page.
                if (end == kStop && status.Done == 7)
                    gallery.RequestStop();
            });
        }
        EXPECT_FALSE(ok);
        // Pictures and pages written before the failure or stop are removed again, while the file
        // that was already there stays.
        EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"keep.txt"});
        EXPECT_EQ(ReadFileText(dir / "keep.txt"), "kept");
        ASSERT_FALSE(reports.empty());
        if (end == kStop) {
            EXPECT_EQ(gallery.LastError, "");
            EXPECT_EQ(reports.back().Done, 7); // nothing after the stop
        } else {
            EXPECT_NE(gallery.LastError, "");
            // On failure the last report carries the error text and counts as complete.
            EXPECT_EQ(reports.back().Text, gallery.LastError);
            EXPECT_EQ(reports.back().Done, reports.back().Total);
        }
    }
}

// Names and titles are text, never markup; the pages say they are UTF-8.
TEST(HtmlGallery, EscapesNamesAndTitle)
{
    TTempDir dir;
    TGrid grid(0);
    // <, >, & and " in names and the title come out as entities; non-ASCII text is written as
    // UTF-8 unchanged.
    grid.Add("<script>alert(\"x\")</script> & Co", MakeBmpPage(16, 16, 24));
    grid.Add("Grüße", MakeBmpPage(16, 16, 24));
    grid.items.BindIconList(&grid.list);
    THtmlGalleryOptions options = Options(dir.Path());
    options.Title = "<b>Bold</b> & \"quoted\"";
    THtmlGallery gallery(grid.items, options);
    ASSERT_TRUE(gallery.Run());
    std::string page = ReadFileText(gallery.PageFiles()[0]);
    EXPECT_EQ(Count(page, "<script"), 0);
    EXPECT_EQ(Count(page, "<b>"), 0);
    EXPECT_EQ(Count(page, "ALT=\"&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; Co\"><BR>"
                          "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; Co</FONT>"), 1);
    EXPECT_EQ(Count(page, "<TITLE>&lt;b&gt;Bold&lt;/b&gt; &amp; &quot;quoted&quot;</TITLE>"), 1);
    EXPECT_EQ(Count(page, "<B>&lt;b&gt;Bold&lt;/b&gt; &amp; &quot;quoted&quot;</B>"), 1);
    EXPECT_EQ(Count(page, "<BR>Grüße</FONT>"), 1);
    EXPECT_EQ(Count(page, "<META charset=\"utf-8\">"), 1);
}

// Pages read by an HTML parser: only the table markup, and every picture and page they
// link is a file beside them, named relatively, so the folder can move.
TEST(HtmlGallery, PagesParseAndLinkFilesBesideThem)
{
    // The page check runs in Python's HTML parser, so the test is skipped without python3.
    if (std::system("python3 -c 'import html.parser' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no python3";
    TTempDir dir;
    fs::path folder = dir / "out folder";
    TGrid grid(12);
    grid.list.Items(3)->SetName("<script>alert(1)</script>");
    THtmlGalleryOptions options = Options(folder, 3, 2);
    // The library name holds a blank, '#', '%' and non-ASCII letters; the page names take them
    // over as they are.
    options.LibraryFile = "/libs/My #1 100% Grüße.icl";
    options.Title = "<i>title</i>";
    THtmlGallery gallery(grid.items, options);
    ASSERT_TRUE(gallery.Run());
    ASSERT_EQ(gallery.PageFiles().size(), 2u);
    EXPECT_EQ(gallery.PageFiles()[0].filename(), "My #1 100% Grüße_1.htm");
    // Moved elsewhere, the gallery still holds together.
    fs::path moved = dir / "moved";
    // Renaming the folder shows that the links need no absolute path.
    fs::rename(folder, moved);
    // For each page, the script flags any tag outside the table markup and any src or href holding
    // '/' or ':' or not naming, once URL-decoded, a file in the folder, then prints the page name,
    // its picture and link counts and any problems.
    WriteFileText(dir / "check.py", R"(
import html.parser, os, sys, urllib.parse
allowed = {"html", "head", "meta", "title", "body", "table", "tr", "td", "font", "b", "p", "img", "br", "a"}
class Check(html.parser.HTMLParser):
    def __init__(self, folder):
        super().__init__()
        self.folder, self.problems, self.images, self.links = folder, [], 0, 0
    def handle_starttag(self, tag, attrs):
        if tag not in allowed:
            self.problems.append("tag " + tag)
        for name, value in attrs:
            if name in ("src", "href"):
                if "/" in value or ":" in value:
                    self.problems.append("not relative " + value)
                elif not os.path.isfile(os.path.join(self.folder, urllib.parse.unquote(value))):
                    self.problems.append("missing " + value)
                self.images += name == "src"
                self.links += name == "href"
folder = sys.argv[1]
for name in sorted(os.listdir(folder)):
    if name.endswith(".htm"):
        check = Check(folder)
        check.feed(open(os.path.join(folder, name), encoding="utf-8").read())
        check.close()
        print(name, check.images, check.links, *check.problems)
)");
    // PYTHONIOENCODING makes print write the non-ASCII page names as UTF-8 whatever the locale.
    std::string command = "PYTHONIOENCODING=utf-8 python3 '" + (dir / "check.py").string() + "' '" + moved.string() + "' > '" +
                          (dir / "result.txt").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Six pictures, the other page's number and Next (or Prev) on each page.
    EXPECT_EQ(ReadFileText(dir / "result.txt"), "My #1 100% Grüße_1.htm 6 2\nMy #1 100% Grüße_2.htm 6 2\n");
}
