/*
 * Maps an ICO or CUR file and reads each directory entry's bytes into pages of one new icon. That
 * icon is appended to the list only when it gained a page.
 */
#include "convert/IconImport_Icon.h"

#include "common/ByteReader.h"
#include "common/Error.h"
#include "icon/PageBudget.h"
#include "platform/MappedFile.h"

#include <memory>

TIconImport_Icon::TIconImport_Icon()
{
    Extension = "ICO";
    Extensions = {"CUR"};
    Description = "Icon";
    Flags = kDirectImport;
}

void TIconImport_Icon::ReadPages(std::span<const std::uint8_t> file, TQVIcon& icon)
{
    TByteReader reader(file, "This file is not icon file.");
    std::uint16_t reserved = reader.U16();
    std::uint16_t type = reader.U16();
    std::uint16_t count = reader.U16();
    if (reserved != 0 || (type != 1 && type != 2) || count == 0)
        reader.Fail();
    TPageBudget budget(file.size());
    for (std::size_t i = 0; i < count; ++i) {
        // The directory follows the six-byte header with one 16-byte entry per image, and bytes 8
        // and 12 of an entry hold the image's size and offset. For i = 1 the size is read at 30
        // and the offset at 34.
        std::size_t entry = 6 + 16 * i;
        std::uint32_t size = reader.U32At(entry + 8);
        std::uint32_t offset = reader.U32At(entry + 12);
        auto page = reader.BytesAt(offset, size);
        // BytesAt has already thrown for bytes that are not in the file; the budget, sized from
        // the file, decides whether this page is kept.
        if (budget.Take(size))
            icon.AddImage(page);
    }
}

bool TIconImport_Icon::Import(TQVIconList& list, const std::filesystem::path& fileName, int& count)
{
    count = 0;
    return CatchAtEdge(LastError, [&] {
        TMappedFile file(fileName);
        auto icon = std::make_unique<TQVIcon>();
        ReadPages(file.Bytes(), *icon);
        // With no page kept, nothing is appended and count stays 0.
        if (icon->ImageCount() == 0)
            return;
        icon->SetName(fileName.stem().string());
        list.Add(std::move(icon));
        count = 1;
    });
}
