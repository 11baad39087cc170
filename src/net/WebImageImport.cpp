/*
 * Holds the fixed entries of the web picture dialog's type and size lists and turns a chosen pair
 * of list positions into a filter on the picture list. It also makes one icon per listed picture,
 * shrinking pictures larger than 128 by 128 while keeping their shape.
 */
#include "net/WebImageImport.h"

#include "common/Error.h"
#include "convert/ISeeBitmap.h"
#include "icon/QVIconList.h"

#include <memory>

namespace {
// The sides of the pages made: pictures up to this size keep theirs.
constexpr int kLargestPage = 128;
}

const std::array<const char*, 5>& WebImageTypes()
{
    static const std::array<const char*, 5> types{"All Formats", "JPG", "GIF", "BMP", "PNG"};
    return types;
}

const std::array<TWebImageSize, 4>& WebImageSizes()
{
    static const std::array<TWebImageSize, 4> sizes{
        {{"All Sizes", 0, 0}, {"Small", 0, 128}, {"Medium", 129, 256}, {"Large", 257, 10000}}};
    return sizes;
}

void ApplyWebImageFilter(TQVImageFileList& images, int typeIndex, int sizeIndex)
{
    // Position 0 means any type and is passed as empty text; position 2, for example, passes
    // "GIF".
    std::string type = typeIndex > 0 ? WebImageTypes()[std::size_t(typeIndex)] : "";
    const TWebImageSize& size = WebImageSizes()[std::size_t(sizeIndex)];
    // The filter is on when either list is off its first entry; type 0 with size 1 filters by size
    // alone, 0 to 128.
    images.SetFilter(typeIndex > 0 || sizeIndex > 0, type, size.Minimum, size.Maximum);
}

int CreateIconsFromImages(const TQVImageFileList& images, TQVIconList& target, std::string& error)
{
    int created = 0;
    CatchAtEdge(error, [&] {
        for (int i = 0; i < images.Count(); ++i) {
            const TQVImageFileItem& item = images.ItemOf(i);
            TISeeBitmap picture;
            picture.LoadFromFile(item.FileName);
            // A picture that did not load reads as zero wide or high and is skipped.
            if (picture.Width() == 0 || picture.Height() == 0)
                continue;
            // A picture above the largest page is brought down whole, keeping its shape.
            int width = 0, height = 0;
            ThumbnailSize(picture.Width(), picture.Height(), kLargestPage, kLargestPage, width, height);
            // fits is true when ThumbnailSize answered the picture's own size; then no resize is
            // asked and both size arguments are 0.
            bool fits = width == picture.Width() && height == picture.Height();
            auto icon = std::make_unique<TQVIcon>();
            if (!icon->AddImageFromBitmap(picture, !fits, fits ? 0 : width, fits ? 0 : height, false, 0, 0))
                continue;
            icon->SetName(item.Caption);
            target.Add(std::move(icon));
            // The count rises only after the icon is appended, so it matches what target gained.
            ++created;
        }
    });
    return created;
}
