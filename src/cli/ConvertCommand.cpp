/*
 * Implements vxicon convert: it builds one icon with a page per requested size from picture files,
 * and writes it as an icon file or as a one-icon library. RunConvert splits the arguments,
 * ReadConvertOptions checks them, and ReadPictures loads each picture and reports those it cannot
 * read. MakePages then draws each page from the picture best suited to its size. A failed page
 * stops the run before anything is saved. An unreadable picture does not stop it, but it still
 * makes the exit status kExitFailed.
 */
#include "cli/Commands.h"

#include "cli/CommandArguments.h"
#include "common/Error.h"
#include "common/Text.h"
#include "convert/IconIO.h"
#include "convert/ImageToIcon.h"
#include "library/QVIcl.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {
struct TPicture {
    std::string File;
    TBitmap Bitmap;
};

// The first picture of a picture file, read by the plug-in of its extension or content.
void ReadPicture(const std::string& file, TBitmap& bitmap)
{
    TIconImport* importer = CommandLineIconIO().ImporterForFile(file);
    // Only importers flagged as image sources are accepted, and only the image at index 0 is read.
    if (!(importer->Flags & TIconImport::kImageSource))
        Fail("Not a picture file.");
    int first = 0;
    if (!importer->GetImage(file, first, &bitmap))
        Fail(importer->LastError);
}

int LongerSide(const TBitmap& bitmap) { return std::max(bitmap.Width(), bitmap.Height()); }

// The smallest picture whose longer side reaches the size, so that the page is made by
// shrinking; without one the largest; the first of equals.
const TPicture& PictureForSize(const std::vector<TPicture>& pictures, int size)
{
    // Take pictures whose longer sides are 16, 64 and 256. For size 48, the 64 is chosen. For 300,
    // none fits, so the 256 is taken. The strict < keeps the first of equals, in the loop and in
    // max_element. pictures must not be empty, which RunConvert checks first.
    auto fits = [&](const TPicture& picture) { return LongerSide(picture.Bitmap) >= size; };
    auto bySide = [](const TPicture& a, const TPicture& b) { return LongerSide(a.Bitmap) < LongerSide(b.Bitmap); };
    const TPicture* best = nullptr;
    for (const TPicture& picture : pictures)
        if (fits(picture) && (!best || bySide(picture, *best)))
            best = &picture;
    return best ? *best : *std::ranges::max_element(pictures, bySide);
}

// The square the picture is centred in, so that a page keeps the picture's proportions;
// the bands beside a picture that is not square are transparent.
TRect SquareAround(const TBitmap& picture)
{
    int side = LongerSide(picture);
    // For a 30x50 picture, side is 50, left is (30-50)/2 = -10 and top is 0. That gives the square
    // -10,0 to 40,50, which reaches past the picture on both sides.
    int left = (picture.Width() - side) / 2, top = (picture.Height() - side) / 2;
    return {left, top, left + side, top + side};
}

struct TConvertOptions {
    std::filesystem::path Output;
    std::vector<int> Sizes{16, 24, 32, 48, 256};
    int Depth = 32;
    std::vector<int> Point; // none, or X and Y
    bool Library = false;
};

// The options of the command line; false after printing a usage error.
bool ReadConvertOptions(const TArguments& split, const TConsole& console, TConvertOptions& options)
{
    // Sizes go through a local list, and the format through an optional. Once all options are
    // read, duplicates can then be dropped, and a missing -f can fall back to the output's
    // extension. A repeated option overrides the earlier one.
    std::vector<int> sizes = options.Sizes;
    std::optional<bool> library;
    for (const auto& [option, value] : split.Options) {
        if (option == "-o") {
            options.Output = value;
        } else if (option == "-s") {
            if (!ReadNumberList(value, 1, kMaxConvertedSide, sizes))
                return UsageError(console, "-s needs sizes from 1 to " + std::to_string(kMaxConvertedSide) +
                                               " such as 16,32,48"),
                       false;
        } else if (option == "-d") {
            // ReadNumber allows 1 to 32; PixelFormatForBitCount then rejects any depth it gives no
            // pixel format for.
            if (!ReadNumber(value, 1, 32, options.Depth) || !PixelFormatForBitCount(options.Depth))
                return UsageError(console, "-d needs a depth of 1, 4, 8, 16, 24 or 32"), false;
        } else if (option == "-t") {
            if (!ReadNumberList(value, 0, TBitmap::kMaxSide - 1, options.Point) || options.Point.size() != 2)
                return UsageError(console, "-t needs a point such as 0,0"), false;
        } else if (SameTextIgnoringCase(value, "ico") || SameTextIgnoringCase(value, "icl")) {
            library = SameTextIgnoringCase(value, "icl");
        } else {
            return UsageError(console, "-f needs ico or icl"), false;
        }
    }
    if (options.Output.empty())
        return UsageError(console, "-o needs the icon file to write"), false;
    options.Library = library.value_or(SameTextIgnoringCase(options.Output.extension().string(), ".icl"));
    // "-s 16,32,16" leaves 16,32: the first of each size is kept, in order.
    options.Sizes.clear(); // each size once
    for (int size : sizes)
        if (std::ranges::find(options.Sizes, size) == options.Sizes.end())
            options.Sizes.push_back(size);
    return true;
}

// The pictures that can be read, with the point inside them; the others are reported.
std::vector<TPicture> ReadPictures(const std::vector<std::string>& files, const std::vector<int>& point,
                                   const TConsole& console)
{
    std::vector<TPicture> pictures;
    for (const std::string& file : files) {
        TPicture picture{file, {}};
        std::string reason;
        if (CatchAtEdge(reason, [&] {
                ReadPicture(file, picture.Bitmap);
                // The point is checked against each picture on its own: 40,0 fails for a 32x32
                // picture but not for a 64x64 one.
                if (!point.empty() && (point[0] >= picture.Bitmap.Width() || point[1] >= picture.Bitmap.Height()))
                    Fail("The point " + std::to_string(point[0]) + "," + std::to_string(point[1]) +
                         " lies outside the picture of " + std::to_string(picture.Bitmap.Width()) + " x " +
                         std::to_string(picture.Bitmap.Height()) + ".");
            }))
            pictures.push_back(std::move(picture));
        else
            console.Err << "vxicon: " << file << ": " << reason << '\n';
    }
    return pictures;
}

// A page per size, each from its nearest picture; false after reporting a failure.
bool MakePages(const std::vector<TPicture>& pictures, const TConvertOptions& options, TQVIcon& icon,
               const TConsole& console)
{
    for (int size : options.Sizes) {
        const TPicture& picture = PictureForSize(pictures, size);
        TPageRecipe recipe{SquareAround(picture.Bitmap), size, size, options.Depth, !options.Point.empty(), 0, 0};
        if (recipe.Transparent) {
            // Maps the picture point to page pixels by scaling its offset from the square's
            // corner. For the 30x50 picture, point 0,0 and size 16: X = (0 + 10) * 16 / 50 = 3,
            // and Y = 0.
            recipe.X = (options.Point[0] - recipe.Part.Left) * size / recipe.Part.Width();
            recipe.Y = (options.Point[1] - recipe.Part.Top) * size / recipe.Part.Height();
        }
        std::string reason;
        std::vector<std::uint8_t> page;
        // If a reason was caught, it came from MakeIconPage. Without one, AddImage failed and the
        // icon's LastError is reported. The first failing page ends the run.
        if (!CatchAtEdge(reason, [&] { page = MakeIconPage(picture.Bitmap, recipe); }) || !icon.AddImage(page)) {
            console.Err << "vxicon: " << picture.File << ": " << (reason.empty() ? icon.LastError() : reason) << '\n';
            return false;
        }
    }
    return true;
}
}

int RunConvert(const std::vector<std::string>& arguments, const TConsole& console)
{
    TArguments split;
    TConvertOptions options;
    if (!ReadArguments(arguments, console, {"-o", "-s", "-d", "-t", "-f"}, {}, 1, "no picture given", split) ||
        !ReadConvertOptions(split, console, options))
        return kExitUsage;
    std::vector<TPicture> pictures = ReadPictures(split.Operands, options.Point, console);
    auto icon = std::make_unique<TQVIcon>();
    if (pictures.empty() || !MakePages(pictures, options, *icon, console))
        return kExitFailed;
    // The icon is named before it is moved into the list below; "logo.png" gives "logo".
    icon->SetName(std::filesystem::path(pictures.front().File).stem().string());
    bool saved = false;
    std::string reason;
    if (options.Library) {
        TQVIconList list;
        list.Add(std::move(icon));
        TQVIcl writer;
        saved = writer.SaveToFile(options.Output, list);
        reason = writer.LastError;
    } else {
        saved = icon->SaveToIconFile(options.Output, false, 0, 0);
        reason = icon->LastError();
    }
    if (!saved) {
        console.Err << "vxicon: " << options.Output.string() << ": " << reason << '\n';
        return kExitFailed;
    }
    // The file is written even when some pictures could not be read, but the status then reports
    // the failure.
    return pictures.size() == split.Operands.size() ? kExitDone : kExitFailed;
}
