#pragma once
// The exporter to ICO files: one file per selected icon, the whole icon or one size.
#include "convert/IconExport.h"

class TIconExport_Icon : public TIconExport {
public:
    TIconExport_Icon();
    bool Export(const TQVIconList& list, std::span<const int> selection, bool oneSize, int width, int height,
                const std::filesystem::path& folder, const std::string& text, int& count) override;
};
