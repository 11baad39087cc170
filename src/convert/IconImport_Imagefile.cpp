/*
 * Turns one entry of the picture format table into an image-source importer. GetImage keeps the
 * last file it loaded, so fetching a file's pictures one by one loads it once.
 */
#include "convert/IconImport_Imagefile.h"

TIconImport_Imagefile::TIconImport_Imagefile(const TISeeImageIO& format)
{
    Extension = format.Extension;
    Extensions = format.Extensions;
    Description = format.Description;
    Flags = kImageSource | kDirectImport | (format.MultiPicture ? kMultiPicture : 0);
}

bool TIconImport_Imagefile::GetImage(const std::filesystem::path& fileName, int& index, TBitmap* bitmap)
{
    std::error_code error;
    auto time = std::filesystem::last_write_time(fileName, error);
    if (fileName != loadedName_ || time != loadedTime_ || loaded_.Width() == 0) {
        loaded_.LoadFromFile(fileName, Extension); // the file may have come here by its content
        // A failed load clears the remembered name, so the next call loads again.
        loadedName_ = loaded_.Width() ? fileName : std::filesystem::path();
        loadedTime_ = time;
    }
    if (loaded_.Width() == 0 || loaded_.Height() == 0) {
        LastError = loaded_.ErrorText;
        return false;
    }
    if (!bitmap) {
        index = static_cast<int>(loaded_.SubImages.size()) + 1;
        return true;
    }
    // With three sub-images, index 3 gives sub-image 2, while 0 or 4 gives the loaded bitmap
    // itself.
    if (!loaded_.SubImages.empty() && index > 0 && std::size_t(index) <= loaded_.SubImages.size())
        *bitmap = loaded_.SubImages[std::size_t(index - 1)].Bitmap;
    else
        *bitmap = loaded_;
    return true;
}
