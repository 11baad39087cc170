#pragma once
// TIconImport: the base of the importer plug-ins, each serving one kind of file.
#include "icon/Bitmap.h"
#include "icon/QVIconList.h"

#include <filesystem>
#include <string>
#include <vector>

class TIconImport {
public:
    // Flags
    static constexpr int kImageSource = 2;  // read picture by picture through GetImage
    static constexpr int kDirectImport = 4; // Import fills an icon list itself
    static constexpr int kMultiPicture = 8; // icons made from the file are numbered

    virtual ~TIconImport() = default;

    std::string Extension;               // without the dot
    std::vector<std::string> Extensions; // further extensions
    std::string Description;
    std::string LastError;
    int Flags = 0;

    virtual void Configure() {}
    // Appends the file's icons to the list; count is how many were appended.
    virtual bool Import(TQVIconList& list, const std::filesystem::path& fileName, int& count);
    // Without a bitmap, index receives the number of pictures + 1; with one, the
    // bitmap receives picture index (0 and 1 both give the first).
    virtual bool GetImage(const std::filesystem::path& fileName, int& index, TBitmap* bitmap);
};

// Import through a library reader with LoadFromFile(file, list, count) and LastError.
template <class TReader>
bool ImportWithReader(TQVIconList& list, const std::filesystem::path& fileName, int& count, std::string& lastError)
{
    TReader reader;
    bool ok = reader.LoadFromFile(fileName, list, count);
    lastError = reader.LastError;
    return ok;
}
