/*
 * Gets its picture from the capture provider the program sets, not from a file.
 */
#include "convert/IconImport_ScnCap.h"

TIconImport_ScnCap::TIconImport_ScnCap()
{
    Description = "Screen Capture";
    Flags = kImageSource;
}

bool TIconImport_ScnCap::GetImage(const std::filesystem::path&, int& index, TBitmap* bitmap)
{
    LastError.clear();
    TBitmap captured;
    int style = 0;
    std::string error;
    if (!CaptureProvider || !CaptureProvider(captured, style, error)) {
        // A missing provider, or one that fails without a reason, reports "User canceled.".
        LastError = error.empty() ? "User canceled." : error;
        return false;
    }
    if (bitmap)
        *bitmap = std::move(captured);
    // The capture style comes back through index, also when no bitmap was asked for.
    index = style;
    return true;
}
