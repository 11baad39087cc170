#pragma once
// The screen capture importer: GetImage asks the capture provider the program sets
// (the desktop program's capture dialog) for a picture; the file name is ignored.
#include "convert/IconImport.h"

#include <functional>

class TIconImport_ScnCap : public TIconImport {
public:
    // Fills the bitmap and the capture style; false when there is no picture, with the
    // reason in error, left empty when the user cancelled.
    using TCaptureProvider = std::function<bool(TBitmap& bitmap, int& style, std::string& error)>;

    TIconImport_ScnCap();
    bool GetImage(const std::filesystem::path& fileName, int& index, TBitmap* bitmap) override;

    TCaptureProvider CaptureProvider;
};
