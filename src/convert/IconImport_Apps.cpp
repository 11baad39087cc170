#include "convert/IconImport_Apps.h"

#include "common/Error.h"
#include "library/QVIcl.h"

#include <memory>

namespace {
// The icon drawn at side x side, as a picture with its mask.
TIconPicture Render(const TQVIcon& icon, int side)
{
    TBitmap colour(side, side, TPixelFormat::pf32bit);
    int width = side, height = side, bitCount = 32;
    icon.Draw(colour, {0, 0, side, side}, width, height, bitCount);
    TBitmap mask(side, side, TPixelFormat::pf1bit);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (colour.Pixel(x, y).A < 128)
                mask.Row(y)[x >> 3] = std::uint8_t(mask.Row(y)[x >> 3] | (0x80u >> (x & 7)));
    return {std::move(colour), std::move(mask)};
}
}

TIconImport_Apps::TIconImport_Apps()
{
    Extension = "CPL";
    Extensions = {"OCX"};
    Description = "Application, Library";
    Flags = kDirectImport;
}

bool TIconImport_Apps::Import(TQVIconList& list, const std::filesystem::path& fileName, int& count)
{
    count = 0;
    return CatchAtEdge(LastError, [&] {
        TQVIconList groups;
        TQVIcl library;
        int found = 0;
        if (!library.LoadFromFile(fileName, groups, found))
            Fail(library.LastError);
        for (int i = 0; i < groups.Count(); ++i) {
            auto icon = std::make_unique<TQVIcon>();
            icon->AddImageFromHIcon(Render(*groups.Items(i), 16));
            icon->AddImageFromHIcon(Render(*groups.Items(i), 32));
            if (icon->ImageCount() == 0)
                continue;
            icon->SetName(fileName.stem().string());
            list.Add(std::move(icon));
            ++count;
        }
    });
}
