/*
 * Maps RGBA pixels to palette indexes for the 1, 4 and 8 bit formats. ReduceColours picks the
 * method by bit count. For 1 bit it applies a luminance threshold against black and white. For 4
 * bits it searches the fixed 16-colour table, caching the last answer. For 8 bits it keeps an
 * exact palette when the picture has at most 256 distinct colours and otherwise quantises through
 * libimagequant. Alpha plays no part in any of these.
 */
#include "icon/ColorReduction.h"

#include "common/Error.h"

#include <libimagequant.h>
#include <memory>
#include <unordered_map>

const std::vector<TRgba>& BlackWhitePalette()
{
    static const std::vector<TRgba> palette{{0, 0, 0, 255}, {255, 255, 255, 255}};
    return palette;
}

const std::vector<TRgba>& StandardPalette16()
{
    static const std::vector<TRgba> palette{
        {0, 0, 0, 255},       {128, 0, 0, 255},   {0, 128, 0, 255},   {128, 128, 0, 255},
        {0, 0, 128, 255},     {128, 0, 128, 255}, {0, 128, 128, 255}, {192, 192, 192, 255},
        {128, 128, 128, 255}, {255, 0, 0, 255},   {0, 255, 0, 255},   {255, 255, 0, 255},
        {0, 0, 255, 255},     {255, 0, 255, 255}, {0, 255, 255, 255}, {255, 255, 255, 255}};
    return palette;
}

// Squared RGB distance with alpha ignored. Only a strictly smaller distance replaces the best, so
// ties go to the earlier entry, and an exact match ends the search early. An empty palette yields
// 0.
std::uint8_t NearestPaletteIndex(const std::vector<TRgba>& palette, TRgba colour)
{
    std::size_t best = 0;
    int bestDistance = 1 << 30;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        int dr = palette[i].R - colour.R, dg = palette[i].G - colour.G, db = palette[i].B - colour.B;
        int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
            if (distance == 0)
                break;
        }
    }
    return static_cast<std::uint8_t>(best);
}

namespace {
// Weights per thousand with a threshold of 128 on the 0 to 255 scale: grey (128,128,128) gives
// exactly 128000 and so counts as light.
bool IsLight(TRgba c) { return 299 * c.R + 587 * c.G + 114 * c.B >= 128 * 1000; }

// One deleter serves all three libimagequant handle kinds through overloads, so every handle is
// destroyed on any way out, including a throw from Fail.
struct TLiqDeleter {
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
    void operator()(liq_image* p) const { liq_image_destroy(p); }
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};
template <class T>
using TLiqPtr = std::unique_ptr<T, TLiqDeleter>;

// A picture of at most 256 colours keeps them all, in the order they first appear;
// false for more colours.
bool ExactPalette(const std::vector<TRgba>& pixels, TIndexedPixels& out)
{
    std::unordered_map<std::uint32_t, std::uint8_t> indexes;
    out.Indices.reserve(pixels.size());
    for (const TRgba& p : pixels) {
        // Alpha is not part of the key, so colours that differ only in alpha share one palette
        // entry.
        std::uint32_t key = std::uint32_t(p.R) << 16 | std::uint32_t(p.G) << 8 | p.B;
        auto [at, added] = indexes.try_emplace(key, std::uint8_t(out.Palette.size()));
        if (added) {
            // The 257th distinct colour ends the attempt with out partly filled; the caller's
            // if-scoped variable then discards it.
            if (out.Palette.size() == 256)
                return false;
            out.Palette.push_back({p.R, p.G, p.B, 255});
        }
        out.Indices.push_back(at->second);
    }
    return true;
}

TIndexedPixels ReduceToOptimisedPalette(const std::vector<TRgba>& pixels, int width, int height)
{
    if (TIndexedPixels exact; ExactPalette(pixels, exact))
        return exact;
    // The quantiser sees every pixel as opaque, which matches the opaque palette entries built
    // from its result below.
    std::vector<TRgba> opaque(pixels);
    for (auto& p : opaque)
        p.A = 255;
    TLiqPtr<liq_attr> attr(liq_attr_create());
    if (!attr || liq_set_max_colors(attr.get(), 256) != LIQ_OK || liq_set_speed(attr.get(), 4) != LIQ_OK)
        Fail("Colour reduction failed.");
    // The image handle reads opaque's buffer. Because opaque is declared first, it is destroyed
    // after the handle.
    TLiqPtr<liq_image> image(liq_image_create_rgba(attr.get(), opaque.data(), width, height, 0));
    if (!image)
        Fail("Colour reduction failed.");
    liq_result* raw = nullptr;
    if (liq_image_quantize(image.get(), attr.get(), &raw) != LIQ_OK)
        Fail("Colour reduction failed.");
    TLiqPtr<liq_result> result(raw);
    TIndexedPixels out;
    // Remapping writes exactly one index per pixel into this buffer, so it is sized to the pixel
    // count first.
    out.Indices.resize(pixels.size());
    if (liq_write_remapped_image(result.get(), image.get(), out.Indices.data(), out.Indices.size()) != LIQ_OK)
        Fail("Colour reduction failed.");
    const liq_palette* palette = liq_get_palette(result.get());
    // The result palette has at most 256 entries, because of the maximum set on attr; each is made
    // opaque.
    for (unsigned i = 0; i < palette->count; ++i)
        out.Palette.push_back({palette->entries[i].r, palette->entries[i].g, palette->entries[i].b, 255});
    return out;
}
}

TIndexedPixels ReduceColours(const std::vector<TRgba>& pixels, int width, int height, int bitCount)
{
    // An empty picture yields a one-entry black palette and no indexes, without reaching the
    // quantiser.
    if (bitCount == 8)
        return pixels.empty() ? TIndexedPixels{{{0, 0, 0, 255}}, {}} : ReduceToOptimisedPalette(pixels, width, height);
    TIndexedPixels out;
    out.Indices.reserve(pixels.size());
    if (bitCount == 1) {
        out.Palette = BlackWhitePalette();
        for (auto p : pixels)
            out.Indices.push_back(IsLight(p) ? 1 : 0);
    } else {
        out.Palette = StandardPalette16();
        // Neighbouring pixels mostly share their colour: the last answer is kept.
        TRgba last{};
        // The cache starts at opaque black with its true nearest index, so leading black pixels
        // need no search.
        std::uint8_t lastIndex = NearestPaletteIndex(out.Palette, last);
        for (auto p : pixels) {
            // Only RGB is compared, in keeping with the alpha-blind search.
            if (p.R != last.R || p.G != last.G || p.B != last.B) {
                last = p;
                lastIndex = NearestPaletteIndex(out.Palette, p);
            }
            out.Indices.push_back(lastIndex);
        }
    }
    return out;
}
