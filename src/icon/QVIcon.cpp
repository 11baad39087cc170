/*
 * Keeps one icon's pages. The kernel's page table in resource_ points into byte vectors owned by
 * buffers_, and the two lists must stay parallel, index for index. Each public operation that can
 * fail runs through Guard, which hands lastError_ to CatchAtEdge, so a Fail inside comes back as
 * false with its reason kept. Kernel calls that produce bytes go through CallWithSize, and every
 * new page, however it was built, ends in AddPage. Each change sets Modified and advances
 * revision_.
 */
#include "icon/QVIcon.h"

#include "common/Error.h"
#include "common/Text.h"
#include "icon/Dib.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {
const char* const kBadRecord = "The icon's image count is failed.";
constexpr std::array<int, 8> kStandardSizes{16, 24, 32, 48, 64, 80, 96, 128};

// Turns the kernel's per-thread last error into a Fail, so its text reaches lastError_ through
// Guard.
[[noreturn]] void FailFromKernel() { Fail(GetLastErrorMessage()); }

// Runs a kernel call of the size protocol twice: once for the size, once to fill.
template <class TCall>
std::vector<std::uint8_t> CallWithSize(TCall&& call)
{
    // The first call only reports the size needed. The second fills a buffer of that size and may
    // report fewer bytes, so the vector is trimmed to what was written.
    std::uint32_t size = 0;
    if (!call(nullptr, size))
        FailFromKernel();
    std::vector<std::uint8_t> bytes(size);
    if (!call(bytes.data(), size))
        FailFromKernel();
    bytes.resize(size);
    return bytes;
}
}

bool TQVIcon::Guard(auto&& operation) { return CatchAtEdge(lastError_, operation); }

void TQVIcon::SetName(std::string_view name)
{
    name_ = CutText(name);
    Modified = true;
}

void TQVIcon::Clear()
{
    resource_.Pages.clear();
    buffers_.clear();
    Modified = true;
    ++revision_;
}

void TQVIcon::AddPage(std::vector<std::uint8_t> pageImage)
{
    // The check keeps the cast to a 32-bit size exact.
    if (pageImage.size() > UINT32_MAX)
        Fail("The icon image is damaged.");
    // The kernel entry is made before the buffer is stored: if the kernel refuses the page,
    // nothing has been pushed and the two lists stay parallel.
    if (!AddImageToIconResource(resource_, pageImage.data(), static_cast<std::uint32_t>(pageImage.size())))
        FailFromKernel();
    // The vector's buffer does not move with the vector object, so the page keeps pointing at it.
    buffers_.push_back(std::move(pageImage));
    Modified = true;
    ++revision_;
}

bool TQVIcon::AddImage(std::span<const std::uint8_t> pageImage)
{
    // The page bytes are copied into a vector of their own, which AddPage then owns.
    return Guard([&] { AddPage({pageImage.begin(), pageImage.end()}); });
}

bool TQVIcon::AddImageFromHIcon(const TIconPicture& icon)
{
    return Guard([&] {
        int width = icon.Color.Width(), height = icon.Color.Height();
        // The mask must match the colour picture pixel for pixel; an empty or mismatched pair
        // fails with an empty message.
        if (width == 0 || height == 0 || icon.Mask.Width() != width || icon.Mask.Height() != height)
            Fail("");
        TBitmap colours = icon.Color;
        colours.SetPixelFormat(TPixelFormat::pf32bit);
        // Pixels whose mask is set (non-zero red) are made black before the colours are reduced to
        // 4 bits, as EncodePageImage does for masked pixels at lower depths.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (icon.Mask.Pixel(x, y).R != 0)
                    colours.SetPixel(x, y, {0, 0, 0, 255});
        colours.SetPixelFormat(TPixelFormat::pf4bit);
        TBitmap mask = icon.Mask;
        mask.SetPixelFormat(TPixelFormat::pf1bit);
        TByteWriter out;
        WriteDib(out, colours, 2 * height);
        // The mask rows are written bottom row first, the order the page's AND bits use, after a
        // colour part whose header height is twice the height.
        for (int y = height - 1; y >= 0; --y)
            out.Bytes({mask.Row(y), mask.Stride()});
        AddPage(out.Take());
    });
}

bool TQVIcon::AddImageFromBitmap(TBitmap& bitmap, bool keepFormat, int width, int height, bool makeTransparent,
                                 int x, int y)
{
    return Guard([&] {
        // target keeps the depth from before the switch, so the page goes back to it: an 8-bit
        // bitmap is encoded at 24 bits and converted back to 8.
        int target = bitmap.BitCount();
        // Alpha would be lost at 24 bits, so a 32-bit bitmap goes on at 32.
        if (bitmap.PixelFormat() != TPixelFormat::pf32bit)
            bitmap.SetPixelFormat(TPixelFormat::pf24bit);
        // The bitmap passes through a BMP file in memory so that the kernel's reader can produce a
        // packed DIB from it.
        std::vector<std::uint8_t> bmp = EncodeBmpFile(bitmap);
        std::vector<std::uint8_t> dib = CallWithSize(
            [&](std::uint8_t* destination, std::uint32_t& size) { return ReadBitmapFromStream(bmp, destination, size); });
        // AddImageFromDIB runs its own Guard and answers false; its message is raised again here
        // so that this Guard keeps it.
        if (!AddImageFromDIB(dib, keepFormat, width, height, target, makeTransparent, x, y))
            Fail(lastError_);
    });
}

bool TQVIcon::AddImageFromDIB(std::span<const std::uint8_t> dib, bool keepFormat, int width, int height,
                              int bitCount, bool makeTransparent, int x, int y)
{
    return Guard([&] {
        TByteReader reader(dib, "The bitmap is damaged.");
        TDibLayout layout = ReadDibLayout(reader, TBitmap::kMaxSide);
        // A negative header height marks a top-down DIB, so the height is taken as its absolute
        // value.
        int dibWidth = layout.Width, dibHeight = std::abs(layout.HeaderHeight), dibBits = layout.BitCount;
        int targetWidth = width, targetHeight = height, targetBits = bitCount;
        // For example, without keepFormat a 200 x 150 DIB at 8 bits gives a 128 x 128 page at 8
        // bits with bitCount 0, and at 4 bits with bitCount 4.
        if (!keepFormat) {
            targetWidth = std::min(dibWidth, 128);
            targetHeight = std::min(dibHeight, 128);
            targetBits = bitCount > 0 && bitCount != dibBits ? bitCount : dibBits;
        }
        // A top-down DIB is always sent through ConvertDIBFormat, even when its size and depth
        // already match.
        bool convert = targetWidth != dibWidth || targetHeight != dibHeight || targetBits != dibBits ||
                       layout.HeaderHeight < 0;
        std::vector<std::uint8_t> converted;
        if (convert)
            converted = CallWithSize([&](std::uint8_t* destination, std::uint32_t& size) {
                return ConvertDIBFormat(dib, destination, targetWidth, targetHeight, targetBits, TDibKind::PackedDib,
                                        size);
            });
        // When a conversion took place, source points into converted, which therefore must stay
        // alive until the page is built.
        std::span<const std::uint8_t> source = convert ? std::span<const std::uint8_t>(converted) : dib;
        std::vector<std::uint8_t> page = CallWithSize(
            [&](std::uint8_t* destination, std::uint32_t& size) { return DIBToIconImage(destination, source, size); });
        if (page.empty())
            Fail("");
        AddPage(std::move(page));
        if (makeTransparent) {
            MakeNewANDMaskBasedOnPoint(resource_.Pages.front(), x, y);
            ++revision_;
        }
    });
}

bool TQVIcon::AddConvertedImage(int index, int width, int height, int bitCount)
{
    return Guard([&] {
        // The page itself is drawn: a search by its format could find a deeper page of its size.
        const TIconPage& page = resource_.Pages[std::size_t(index)];
        // A one-page resource makes the kernel render exactly this page, at its own size and
        // depth.
        TIconResource source{{page}};
        int sourceWidth = page.Width, sourceHeight = page.Height, sourceBits = page.BitCount;
        auto picture = MakeIconFromResourceEx(source, sourceWidth, sourceHeight, sourceBits);
        if (!picture)
            FailFromKernel();
        // The page is scaled into a width x height bitmap. AddImageFromBitmap then adds it without
        // keepFormat, so a side over 128 is clamped, and at the depth set just below.
        TBitmap bitmap(width, height);
        DrawIconPicture(bitmap, {0, 0, width, height}, *picture);
        // A depth of no known format gives 24 bits, as a device bitmap would.
        bitmap.SetPixelFormat(PixelFormatForBitCount(bitCount).value_or(TPixelFormat::pf24bit));
        if (!AddImageFromBitmap(bitmap, false, 0, 0, false, 0, 0))
            Fail(lastError_);
    });
}

void TQVIcon::DeleteImage(int index)
{
    // Both lists are erased at the same index, so they stay parallel.
    resource_.Pages.erase(resource_.Pages.begin() + index);
    buffers_.erase(buffers_.begin() + index);
    Modified = true;
    ++revision_;
}

void TQVIcon::Assign(const TQVIcon& source)
{
    // Without this check, Clear would empty the source before its pages are copied.
    if (&source == this)
        return;
    Clear();
    name_ = source.name_;
    // Each page's bytes are copied through AddImage, so the copy owns buffers of its own.
    for (int i = 0; i < source.ImageCount(); ++i)
        AddImage({source.ImageBits(i), source.ImageSize(i)});
}

int TQVIcon::FindBestImage(int width, int height, int bitCount) const
{
    return FindBestPage(resource_, width, height, bitCount);
}

bool TQVIcon::HasImageSize(int width, int height) const
{
    return std::any_of(resource_.Pages.begin(), resource_.Pages.end(),
                       [&](const TIconPage& page) { return page.Width == width && page.Height == height; });
}

bool TQVIcon::HasBitCount(int bitCount) const
{
    return std::any_of(resource_.Pages.begin(), resource_.Pages.end(),
                       [&](const TIconPage& page) { return page.BitCount == bitCount; });
}

bool TQVIcon::HasNonStandardImage() const
{
    return std::any_of(resource_.Pages.begin(), resource_.Pages.end(), [](const TIconPage& page) {
        // The header height is twice the page height, so comparing it with twice the width tests
        // for a square page: a 32 x 32 page has header height 64.
        return page.HeaderHeight != 2 * page.Width ||
               std::find(kStandardSizes.begin(), kStandardSizes.end(), page.Width) == kStandardSizes.end();
    });
}

bool TQVIcon::SameImages(const TQVIcon& other) const
{
    if (ImageCount() != other.ImageCount())
        return false;
    for (int i = 0; i < ImageCount(); ++i)
        if (ImageSize(i) != other.ImageSize(i) || std::memcmp(ImageBits(i), other.ImageBits(i), ImageSize(i)) != 0)
            return false;
    return true;
}

void TQVIcon::Draw(TBitmap& canvas, const TRect& rect, int& width, int& height, int& bitCount) const
{
    // The kernel updates the three values to the page it picked before that page is drawn.
    if (auto picture = MakeIconFromResourceEx(resource_, width, height, bitCount))
        DrawIconPicture(canvas, rect, *picture);
}

void TQVIcon::MakeTransparent(int index, int x, int y)
{
    TIconPage& page = resource_.Pages[std::size_t(index)];
    std::vector<std::uint8_t> replacement;
    // A BMP page is changed in place inside its buffer, while a PNG page is replaced by new bytes.
    if (!page.Png) {
        MakeNewANDMaskBasedOnPoint(page, x, y);
    } else if (MakePngPageTransparentAtPoint(page, x, y, replacement) && !replacement.empty()) {
        // The page stays a PNG page, in a buffer of its new size.
        page.Bits = replacement.data();
        // The pointer is taken before the move. Moving the vector into buffers_ keeps its storage,
        // so the page still points at valid bytes while the old buffer is released.
        page.Size = static_cast<std::uint32_t>(replacement.size());
        buffers_[std::size_t(index)] = std::move(replacement);
    }
    // Modified and revision_ advance even when a PNG page was left as it was.
    Modified = true;
    ++revision_;
}

bool TQVIcon::SaveToIconFile(const std::filesystem::path& fileName, bool oneSize, int width, int height)
{
    return Guard([&] {
        // Without oneSize every page is written as it is.
        if (!oneSize) {
            if (!WriteIconToICOFile(resource_, fileName))
                FailFromKernel();
            return;
        }
        if (resource_.Pages.empty())
            Fail("The icon has no images.");
        // Asking for 32 bits picks the deepest page of the requested size; when there is none, it
        // picks the page of closest area.
        const TIconPage& page = resource_.Pages[std::size_t(FindBestImage(width, height, 32))];
        std::vector<std::uint8_t> converted;
        std::span<const std::uint8_t> bytes(page.Bits, page.Size);
        // A page of another size is converted to exactly width x height as a page image, keeping
        // its own depth.
        if (page.Width != width || page.Height != height) {
            converted = CallWithSize([&](std::uint8_t* destination, std::uint32_t& size) {
                return ConvertDIBFormat(bytes, destination, width, height, page.BitCount, TDibKind::PageImage, size);
            });
            bytes = converted;
        }
        // The single-page resource borrows the bytes, either of the original page or of converted,
        // which stays alive until the file is written.
        TIconResource single;
        if (!AddImageToIconResource(single, const_cast<std::uint8_t*>(bytes.data()), std::uint32_t(bytes.size())) ||
            !WriteIconToICOFile(single, fileName))
            FailFromKernel();
    });
}

bool TQVIcon::ReadFromLibraryStream(TByteReader& stream)
{
    // Clear runs before Guard, so the icon is left empty even when the record turns out to be
    // damaged.
    Clear();
    return Guard([&] {
        std::uint16_t count = stream.U16();
        // A record holds 1 to 30 pages of at most 100000 bytes each; anything else fails the whole
        // record.
        if (count < 1 || count > 30)
            Fail(kBadRecord);
        for (int i = 0; i < count; ++i) {
            std::uint32_t size = stream.U32();
            if (size > 100000)
                Fail(kBadRecord);
            // The page bytes are taken from the stream even when the page is skipped, so the next
            // field is read from the right place.
            auto bytes = stream.Bytes(size);
            AddImage(bytes); // a page the kernel refuses is skipped
        }
        // After the pages comes the name, as a 16-bit length followed by that many bytes.
        std::uint16_t nameLength = stream.U16();
        auto name = stream.Bytes(nameLength);
        name_ = NameFromFileBytes({reinterpret_cast<const char*>(name.data()), name.size()});
    });
}
