#pragma once
// The exporter to one icon library: copies of the selected icons, in selection order.
#include "convert/IconExport.h"

class TIconExport_Icl : public TIconExport {
public:
    TIconExport_Icl();
    bool Export(const TQVIconList& list, std::span<const int> selection, bool oneSize, int width, int height,
                const std::filesystem::path& folder, const std::string& text, int& count) override;
};
