#pragma once
// The importer of one picture format: each picture of a file becomes a one-page icon.
#include "convert/IconImport.h"
#include "convert/ISeeBitmap.h"

class TIconImport_Imagefile : public TIconImport {
public:
    explicit TIconImport_Imagefile(const TISeeImageIO& format);
    bool GetImage(const std::filesystem::path& fileName, int& index, TBitmap* bitmap) override;

private:
    // The file last loaded, so that reading its pictures one by one loads it once.
    TISeeBitmap loaded_;
    std::filesystem::path loadedName_;
    std::filesystem::file_time_type loadedTime_;
};
