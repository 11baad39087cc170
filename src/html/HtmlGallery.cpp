/*
 * Writes an HTML gallery of a list's icons: each chosen icon is saved as a picture in the target
 * folder, then pages of Columns x Rows cells show them, with page numbers and Prev and Next links.
 * Run checks the options, picks the items, names every file first, writes the pictures in parallel
 * and then the pages in order. Progress and the list of written files share one lock. A stop or a
 * failure removes every file the run wrote.
 */
#include "html/HtmlGallery.h"

#include "common/Error.h"
#include "common/Parallel.h"
#include "common/Text.h"
#include "convert/IconExport.h"
#include "convert/ISeeBitmap.h"
#include "platform/SafeSave.h"
#include "views/SPIconList2.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace {
// Shared opening of every FONT tag; each use closes it with its own attributes and '>'.
const char* const kFont = "<FONT face=\"Verdana, Arial, Helvetica, Sans-Serif\"";

// A file of the gallery's folder as a link: its name, percent-encoded, so that blanks,
// '#', '%' and non-ASCII names of the library stay one relative address.
std::string LinkTo(const std::filesystem::path& file)
{
    // Every byte other than letters, digits and - _ . ~ becomes % and two upper-case hex digits,
    // so "My Icon#1.png" becomes "My%20Icon%231.png". Only the file name is kept, since pages and
    // pictures share one folder.
    static const char* const hex = "0123456789ABCDEF";
    std::string link;
    for (unsigned char c : file.filename().string()) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            link += char(c);
        } else {
            link += '%';
            link += hex[c >> 4];
            link += hex[c & 15];
        }
    }
    return link;
}

std::string LowerCase(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Lines end in CR LF, as the pages always had them.
void Line(std::string& page, const std::string& text)
{
    page += text;
    page += "\r\n";
}

void WriteHeader(std::string& page, const std::string& title)
{
    // The title is inserted as given; WritePages passes it already escaped.
    Line(page, "<HTML><HEAD><META charset=\"utf-8\"><TITLE>" + title + "</TITLE></HEAD>");
    Line(page, "<BODY bgcolor=\"#ffffff\" text=\"#000099\" link=\"#660066\" vlink=\"#cc99cc\" alink=\"#33ff99\">");
    Line(page, "<TABLE>");
    Line(page, "<TR><TD ALIGN=CENTER>" + std::string(kFont) + " size=\"+1\"><B>" + title + "</B></FONT></TD></TR>");
    Line(page, "<P><TR><TD ALIGN=CENTER><TABLE>");
}

void WriteFooter(std::string& page, std::size_t current, const std::vector<std::filesystem::path>& pages)
{
    const std::string font = std::string(kFont) + ">";
    Line(page, "</TABLE></TD></TR>");
    Line(page, "<TR><TD ALIGN=CENTER><BR>" + font + " <B>Page:</B>&nbsp;&nbsp;</FONT>");
    for (std::size_t i = 0; i < pages.size(); ++i) {
        std::string number = std::to_string(i + 1);
        // The current page's number is plain bold, and each other number links to its page.
        if (i == current)
            Line(page, font + "<B>" + number + "</B></FONT>&nbsp;");
        else
            Line(page, "<A HREF=\"" + LinkTo(pages[i]) + "\">" + font + number + "</FONT></A>&nbsp;");
    }
    Line(page, "</TD></TR>");
    Line(page, "<P><TR><TD ALIGN=CENTER><TR><TD ALIGN=CENTER>[ " + font);
    // WritePages calls this only for p below pages_.size(), so pages is never empty; the first
    // page has no Prev link and the last no Next.
    Line(page, current == 0 ? "Prev" : "<A HREF=\"" + LinkTo(pages[current - 1]) + "\">Prev</A>");
    Line(page, "</FONT> ]&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;[ " + font);
    Line(page, current + 1 == pages.size() ? "Next" : "<A HREF=\"" + LinkTo(pages[current + 1]) + "\">Next</A>");
    Line(page, "</FONT> ]</TD></TR></TABLE></BODY></HTML>");
}

// Ends a stopped run without a message of its own.
struct TStopped {};
}

THtmlGallery::THtmlGallery(const TSPIconList2& items, THtmlGalleryOptions options)
    : items_(items), options_(std::move(options))
{
}

void THtmlGallery::Report(const std::string& text, bool finished)
{
    // The lock lets the parallel picture writers report one at a time.
    std::lock_guard guard(reportLock_);
    status_.Text = text;
    // Each call counts one step, and the finishing call sets Done to Total, so progress ends full
    // even after a failure.
    status_.Done = finished ? status_.Total : status_.Done + 1;
    if (report_)
        report_(status_);
}

void THtmlGallery::CheckStop() const
{
    // TStopped unwinds to Run, which deletes what was written and reports no message.
    if (stop_)
        throw TStopped();
}

bool THtmlGallery::Run(const TReport& report)
{
    report_ = report;
    // Cleared so that a second Run starts without the files or error of the first.
    images_.clear();
    pages_.clear();
    written_.clear();
    LastError.clear();
    try {
        const TISeeImageIO* format = FindImageFormat(options_.Extension);
        if (!format || !format->Writer)
            Fail("Save not support this format");
        if (options_.Columns < 1 || options_.Rows < 1)
            Fail("The specified value lies outside of the acceptable range");
        if (!ForceFolders(options_.Folder))
            Fail("Cannot create the folder " + options_.Folder.string());
        std::vector<int> range;
        for (int i = 0; i < items_.Count(); ++i)
            if (options_.Range == hrAll || items_.GetSelected(i) == (options_.Range == hrSelected))
                range.push_back(i);
        const int perPage = options_.Columns * options_.Rows;
        // Rounded up, and Total counts one step per picture and per page: 25 items at 4 x 3 give
        // 12 per page, (25 + 11) / 12 = 3 pages and a Total of 28.
        const int pageCount = (int(range.size()) + perPage - 1) / perPage;
        status_ = {{}, 0, int(range.size()) + pageCount};
        NameFiles(range, pageCount);
        WriteImages(range);
        std::vector<std::string> captions;
        // Captions follow range, so captions[l] belongs to images_[l].
        for (int index : range)
            captions.push_back(Trimmed(items_.IconAt(index)->Name()));
        WritePages(captions);
        Report("Finished", true);
        return true;
    } catch (const TStopped&) {
        // LastError stays empty after a stop, so no final message is reported.
        LastError.clear();
    } catch (const EVexilonError& error) {
        LastError = CutText(error.what());
    } catch (const std::bad_alloc&) {
        LastError = "Out of memory.";
    }
    // Each stop or failure removes the pictures and pages this run wrote.
    DeleteWritten();
    if (!LastError.empty())
        Report(LastError, true);
    return false;
}

void THtmlGallery::NameFiles(const std::vector<int>& range, int pageCount)
{
    // Named in order before any is written, as one file after the other would be: a
    // name that is taken, on disk or by an earlier icon, gets 1, 2, ... appended.
    const std::string extension = "." + LowerCase(FindImageFormat(options_.Extension)->Extension);
    std::set<std::filesystem::path> reserved;
    std::error_code error;
    // The error_code form of exists returns false when the check itself fails, so such a path
    // counts as free.
    auto taken = [&](const std::filesystem::path& path) {
        return reserved.contains(path) || std::filesystem::exists(path, error);
    };
    for (int index : range) {
        std::string base = "Icon" + std::to_string(index);
        std::filesystem::path path = options_.Folder / (base + extension);
        // If Icon3.png is taken, Icon31.png is tried, then Icon32.png and so on.
        for (int n = 1; taken(path); ++n)
            path = options_.Folder / (base + std::to_string(n) + extension);
        // Reserved so that a later icon or page cannot pick the same name before any file exists.
        reserved.insert(path);
        images_.push_back(path);
    }
    std::string stem = options_.LibraryFile.empty() ? "Untitled" : options_.LibraryFile.stem().string();
    // Taken numbers are skipped, not suffixed: with Lib_2.htm on disk, three pages become
    // Lib_1.htm, Lib_3.htm and Lib_4.htm. WriteFooter links by these names, so all of them must be
    // known before the first page is written.
    for (int number = 1; int(pages_.size()) < pageCount; ++number)
        if (auto path = options_.Folder / (stem + "_" + std::to_string(number) + ".htm"); !taken(path))
            pages_.push_back(path);
}

void THtmlGallery::WriteImages(const std::vector<int>& range)
{
    std::uint8_t depths = 0, depthCode = 0;
    // Only depthCode is used below, to set the saved picture's pixel format.
    TISeeBitmap::SavableDepths(options_.Extension, depths, depthCode);
    std::string error;
    std::size_t failed = RunInParallel(range.size(), [&](std::size_t i) {
        if (stop_)
            Fail({}); // no later picture starts
        const TQVIcon& icon = *items_.IconAt(range[i]);
        // An icon without pages gets the options' size; otherwise the page FindBestImage picks for
        // that size at 24 bits gives its own size.
        int width = options_.Width, height = options_.Height, bitCount = 24;
        if (icon.ImageCount() > 0) {
            const TIconPage& page = icon.Resource().Pages[std::size_t(icon.FindBestImage(width, height, 24))];
            width = page.Width;
            height = page.Height;
        }
        // Transparent pixels show the page's white.
        TISeeBitmap picture;
        picture.Assign(TBitmap(width, height, TPixelFormat::pf32bit));
        // Every byte of each row is set to 0xFF, so the background is white before the icon is
        // drawn over it.
        for (int y = 0; y < height; ++y)
            std::fill_n(picture.Row(y), picture.Stride(), 0xFF);
        icon.Draw(picture, {0, 0, width, height}, width, height, bitCount);
        picture.SetPixelFormat(PixelFormatOfDepthIndex(depthCode));
        if (!picture.SaveToFile(options_.Extension, images_[i]))
            Fail(picture.ErrorText);
        {
            // This takes the same mutex as Report, so the block ends before Report locks it.
            std::lock_guard guard(reportLock_);
            written_.push_back(images_[i]);
        }
        Report("Copy icon to " + images_[i].filename().string());
    }, error);
    // CheckStop comes first, so a stopped run ends as TStopped rather than with the error text
    // RunInParallel collected.
    CheckStop();
    if (failed != range.size())
        Fail(error);
}

void THtmlGallery::WritePages(const std::vector<std::string>& captions)
{
    const std::size_t perPage = std::size_t(options_.Columns) * std::size_t(options_.Rows);
    const std::size_t columns = std::size_t(options_.Columns);
    const std::string title = XmlEscaped(Trimmed(options_.Title));
    for (std::size_t p = 0; p < pages_.size(); ++p) {
        CheckStop();
        std::string page;
        WriteHeader(page, title);
        // The last page holds what is left: with 25 pictures at 12 per page, the third page holds
        // index 24 alone.
        const std::size_t first = p * perPage, end = std::min(images_.size(), first + perPage);
        for (std::size_t l = first; l < end; ++l) {
            // perPage is a multiple of columns, so first always starts a row and opens <TR> with
            // no </TR> before it; with 3 columns, cells 6 to 11 open rows at 6 and 9.
            if (l % columns == 0) {
                if (l != first)
                    Line(page, "</TR>");
                Line(page, "<TR>");
            }
            std::string caption = XmlEscaped(captions[l]);
            Line(page, "<TD ALIGN=CENTER VALIGN=BOTTOM>" + std::string(kFont) + " size=\"-2\"><IMG SRC=\"" +
                           LinkTo(images_[l]) + "\" ALT=\"" + caption + "\"><BR>" + caption + "</FONT></TD>");
        }
        Line(page, "</TR>");
        WriteFooter(page, p, pages_);
        SaveFileAtomically(pages_[p], {reinterpret_cast<const std::uint8_t*>(page.data()), page.size()});
        // Pages are written one after another, after the parallel step has ended, so written_
        // needs no lock here.
        written_.push_back(pages_[p]);
        Report("Generate html file " + pages_[p].filename().string());
    }
}

void THtmlGallery::DeleteWritten()
{
    std::error_code ignored;
    // Errors are ignored, so a file that cannot be removed does not stop the others from being
    // removed.
    for (const std::filesystem::path& file : written_)
        std::filesystem::remove(file, ignored);
    written_.clear();
}
