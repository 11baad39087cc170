#include "net/WebImageImport.h"

#include "common/Error.h"
#include "convert/ISeeBitmap.h"
#include "icon/QVIconList.h"

#include <memory>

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
    std::string type = typeIndex > 0 ? WebImageTypes()[std::size_t(typeIndex)] : "";
    const TWebImageSize& size = WebImageSizes()[std::size_t(sizeIndex)];
    images.SetFilter(typeIndex > 0 || sizeIndex > 0, type, size.Minimum, size.Maximum);
}

void DeleteSelectedImages(TQVImageFileList& images)
{
    std::vector<std::filesystem::path> selected;
    for (int i = 0; i < images.Count(); ++i)
        if (images.GetSelected(i))
            selected.push_back(images.ItemOf(i).FileName);
    for (const std::filesystem::path& file : selected)
        images.Remove(file);
}

int CreateIconsFromImages(const TQVImageFileList& images, TQVIconList& target, std::string& error)
{
    int created = 0;
    CatchAtEdge(error, [&] {
        for (int i = 0; i < images.Count(); ++i) {
            const TQVImageFileItem& item = images.ItemOf(i);
            TISeeBitmap picture;
            picture.LoadFromFile(item.FileName);
            if (picture.Width() == 0 || picture.Height() == 0)
                continue;
            auto icon = std::make_unique<TQVIcon>();
            if (!icon->AddImageFromBitmap(picture, false, 0, 0, false, 0, 0))
                continue;
            icon->SetName(item.Caption);
            target.Add(std::move(icon));
            ++created;
        }
    });
    return created;
}
