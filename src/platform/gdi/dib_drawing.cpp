// SetDIBitsToDevice, StretchDIBits and the colour-keyed stretch.
//
// Sampling rule (nearest neighbour at pixel centres): destination column dx of a destination
// rectangle destWidth wide takes source column xSrc + floor((dx + 0.5) * srcWidth / destWidth),
// and rows likewise, counted from the top of both rectangles. For a bottom-up DIB the source
// rectangle's lower-left corner is (xSrc, ySrc), so its top row is memory row
// ySrc + srcHeight - 1. A 1:1 draw is the case srcWidth == destWidth: every column maps to
// itself.
//
// Clipping comes first: only destination pixels inside the surface are considered, and of
// those only the ones whose source pixel lies inside the picture (and inside the block) are
// drawn; everything else keeps what the surface had. The work therefore follows the pixels
// drawn, not the picture's size. Widths or heights of 0 or below draw nothing (no mirroring).
// Every stretch mode samples the same way, but for HALFTONE where the picture is drawn smaller
// (dib_averaging.h).
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/dib_averaging.h"
#include "platform/gdi/dib_fetch.h"
#include "platform/gdi/dib_source.h"
#include "platform/gdi/rle_decoder.h"

namespace {

// Which source pixel every drawn surface pixel takes.
struct DrawPlan {
    long long left = 0;            // surface column of sourceX[0]
    long long top = 0;             // surface row of sourceRow[0]
    std::vector<int> sourceX;      // source column per surface column; all inside the picture
    std::vector<int> sourceRow;    // source memory row per surface row, -1 outside the picture
    bool contiguous = false;       // sourceX[i] == sourceX[0] + i
};

struct Mapping {
    long long destStart;  // destination rectangle's first column (row)
    long long destSize;
    long long srcStart;   // source rectangle's first column (lowest memory row)
    long long srcSize;
};

// Source position (from the rectangle's start) of destination offset d.
long long Sample(const Mapping& m, long long d) {
    if (m.srcSize == m.destSize) return d;
    return (2 * d + 1) * m.srcSize / (2 * m.destSize);
}

// False when nothing is left to draw.
bool BuildPlan(const Surface& surface, const DibSource& source, const Mapping& columns, const Mapping& rows,
               DrawPlan& plan) {
    const long long c0 = std::max<long long>(0, columns.destStart);
    const long long c1 = std::min<long long>(surface.width, columns.destStart + columns.destSize);
    const long long r0 = std::max<long long>(0, rows.destStart);
    const long long r1 = std::min<long long>(surface.height, rows.destStart + rows.destSize);
    if (c0 >= c1 || r0 >= r1) return false;

    // Columns: the mapping never decreases, so the columns inside the picture are one run.
    long long first = c1;
    plan.sourceX.clear();
    plan.sourceX.reserve(static_cast<std::size_t>(c1 - c0));
    for (long long c = c0; c < c1; ++c) {
        const long long x = columns.srcStart + Sample(columns, c - columns.destStart);
        if (x < 0 || x >= source.width) continue;
        if (first == c1) first = c;
        plan.sourceX.push_back(static_cast<int>(x));
    }
    if (plan.sourceX.empty()) return false;
    plan.left = first;
    plan.contiguous = true;
    for (std::size_t i = 1; i < plan.sourceX.size() && plan.contiguous; ++i)
        plan.contiguous = plan.sourceX[i] == plan.sourceX[i - 1] + 1;

    plan.top = r0;
    plan.sourceRow.assign(static_cast<std::size_t>(r1 - r0), -1);
    bool anyRow = false;
    for (long long r = r0; r < r1; ++r) {
        // Destination row 0 is the top of the source rectangle, its highest memory row.
        const long long row = rows.srcStart + rows.srcSize - 1 - Sample(rows, r - rows.destStart);
        if (row < 0 || row >= source.height) continue;
        plan.sourceRow[static_cast<std::size_t>(r - r0)] = static_cast<int>(row);
        anyRow = true;
    }
    return anyRow;
}

// Raster operations on colours.
struct CopyColour {
    void operator()(std::uint32_t& d, std::uint32_t s) const { d = s; }
};
struct AndColour {
    void operator()(std::uint32_t& d, std::uint32_t s) const { d &= s; }
};
struct OrColour {
    void operator()(std::uint32_t& d, std::uint32_t s) const { d |= s; }
};
// The same on pixel values, through the colour table.
template <class Op>
struct ThroughTable {
    const std::uint32_t* colours;
    Op op;
    void operator()(std::uint32_t& d, std::uint32_t value) const { op(d, colours[value]); }
};
// Mask pass then sprite pass folded together: d = (d & mask) | sprite, both colours of a
// pixel value fetched in one load (mask in the low half, sprite in the high half).
struct ColourKey {
    const std::uint64_t* passes;
    void operator()(std::uint32_t& d, std::uint32_t value) const {
        const std::uint64_t both = passes[value];
        d = (d & static_cast<std::uint32_t>(both)) | static_cast<std::uint32_t>(both >> 32);
    }
};

std::uint32_t* SurfaceRow(const Surface& surface, long long row, long long column) {
    return surface.pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(surface.stride) +
           static_cast<std::size_t>(column);
}

// A fetcher may offer Wide(line, x): the same pixel read with one 4-byte load, allowed where
// the load stays inside the block.
template <class Fetch>
constexpr bool kHasWide = requires(Fetch f, const BYTE* line, int x) { f.Wide(line, x); };

template <bool kContiguous, class Fetch, class Store>
void RenderRows(const DibSource& source, const DrawPlan& plan, const Surface& surface, Fetch fetch, Store store) {
    const int* xs = plan.sourceX.data();
    const std::size_t columns = plan.sourceX.size();
    for (std::size_t k = 0; k < plan.sourceRow.size(); ++k) {
        const int row = plan.sourceRow[k];
        if (row < 0) continue;
        const BYTE* line = source.Row(row);
        if (!line) continue;
        std::size_t n = columns;
        const int present = source.PixelsInRow(row);
        if (present < source.width) n = static_cast<std::size_t>(std::lower_bound(xs, xs + columns, present) - xs);
        std::uint32_t* out = SurfaceRow(surface, plan.top + static_cast<long long>(k), plan.left);
        std::size_t i = 0;
        if constexpr (kHasWide<Fetch>) {
            // Pixels x whose load of bytes 3x .. 3x + 3 ends inside the block.
            const std::size_t left = source.bitsAvailable - static_cast<std::size_t>(line - source.bits);
            const long long safe = left >= 4 ? static_cast<long long>((left - 4) / 3 + 1) : 0;
            const std::size_t fast =
                static_cast<std::size_t>(std::lower_bound(xs, xs + n, safe, [](int x, long long s) { return x < s; }) - xs);
            if constexpr (kContiguous) {
                const int x0 = xs[0];
                for (; i < fast; ++i) store(out[i], fetch.Wide(line, x0 + static_cast<int>(i)));
            } else {
                for (; i < fast; ++i) store(out[i], fetch.Wide(line, xs[i]));
            }
        }
        if constexpr (kContiguous) {
            const int x0 = xs[0];
            for (; i < n; ++i) store(out[i], fetch(line, x0 + static_cast<int>(i)));
        } else {
            for (; i < n; ++i) store(out[i], fetch(line, xs[i]));
        }
    }
}

template <class Fetch, class Store>
void RenderRaw(const DibSource& source, const DrawPlan& plan, const Surface& surface, Fetch fetch, Store store) {
    if (plan.contiguous)
        RenderRows<true>(source, plan, surface, fetch, store);
    else
        RenderRows<false>(source, plan, surface, fetch, store);
}

// Draws a decoded RLE row, span by span, into the surface rows that show it: like an 8-bit
// row, but columns outside the spans keep what the surface had.
template <class Store>
class RleRowPainter final : public RleRowSink {
public:
    RleRowPainter(const DrawPlan& plan, const Surface& surface, Store store)
        : m_plan(plan), m_surface(surface), m_store(store) {}
    // Surface rows (plan indices) [first, last) take the next decoded row.
    void Rows(std::size_t first, std::size_t last) {
        m_first = first;
        m_last = last;
    }
    void Draw(const BYTE* values, long long low, const std::vector<RleSpan>& spans) override {
        const int* xs = m_plan.sourceX.data();
        for (std::size_t k = m_first; k < m_last; ++k) {
            std::uint32_t* out = SurfaceRow(m_surface, m_plan.top + static_cast<long long>(k), m_plan.left);
            for (const RleSpan& span : spans) {
                if (m_plan.contiguous) {
                    const BYTE* line = values + (xs[span.begin] - low);
                    std::uint32_t* to = out + span.begin;
                    const std::size_t n = span.end - span.begin;
                    for (std::size_t i = 0; i < n; ++i) m_store(to[i], line[i]);
                } else {
                    for (std::size_t i = span.begin; i < span.end; ++i) m_store(out[i], values[xs[i] - low]);
                }
            }
        }
    }

private:
    const DrawPlan& m_plan;
    const Surface& m_surface;
    Store m_store;
    std::size_t m_first = 0;
    std::size_t m_last = 0;
};

// RLE rows come bottom row first; the plan's rows go top down, so walk it from the bottom.
// Each row is decoded once, for every surface row that shows it.
template <class Store>
void RenderRle(const DibSource& source, const DrawPlan& plan, const Surface& surface, Store store) {
    RleDecoder decoder(source, plan.sourceX.data(), plan.sourceX.size());
    RleRowPainter<Store> painter(plan, surface, store);
    for (std::size_t last = plan.sourceRow.size(); last > 0;) {
        const int row = plan.sourceRow[last - 1];
        std::size_t first = last - 1;
        while (first > 0 && plan.sourceRow[first - 1] == row) --first;
        if (row >= 0) {
            painter.Rows(first, last);
            decoder.DecodeRow(row, painter);
        }
        last = first;
    }
}

// `store` takes pixel values.
template <class Store>
void RenderIndexed(const DibSource& source, const DrawPlan& plan, const Surface& surface, Store store) {
    switch (source.layout) {
        case DibLayout::Indexed1: RenderRaw(source, plan, surface, Fetch1{}, store); break;
        case DibLayout::Indexed4: RenderRaw(source, plan, surface, Fetch4{}, store); break;
        case DibLayout::Indexed8: RenderRaw(source, plan, surface, Fetch8{}, store); break;
        case DibLayout::Rle4:
        case DibLayout::Rle8: RenderRle(source, plan, surface, store); break;
        default: break;
    }
}

// `store` takes colours.
template <class Store>
void RenderColours(const DibSource& source, const DrawPlan& plan, const Surface& surface, Store store) {
    switch (source.layout) {
        case DibLayout::Masked16: RenderRaw(source, plan, surface, FetchMasked16{&source}, store); break;
        case DibLayout::Rgb24: RenderRaw(source, plan, surface, Fetch24{}, store); break;
        case DibLayout::Rgb32: RenderRaw(source, plan, surface, Fetch32{}, store); break;
        case DibLayout::Masked32: RenderRaw(source, plan, surface, FetchMasked32{&source}, store); break;
        default: break;
    }
}

template <class Op>
void RenderWith(const DibSource& source, const DrawPlan& plan, const Surface& surface) {
    if (source.IsIndexed())
        RenderIndexed(source, plan, surface, ThroughTable<Op>{source.colours.data(), Op{}});
    else
        RenderColours(source, plan, surface, Op{});
}

bool IsSupportedRop(DWORD rop) { return rop == SRCCOPY || rop == SRCAND || rop == SRCPAINT; }

void Render(const DibSource& source, const DrawPlan& plan, const Surface& surface, DWORD rop) {
    switch (rop) {
        case SRCCOPY: RenderWith<CopyColour>(source, plan, surface); break;
        case SRCAND: RenderWith<AndColour>(source, plan, surface); break;
        case SRCPAINT: RenderWith<OrColour>(source, plan, surface); break;
        default: break;
    }
}

}  // namespace

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage) {
    if (!IsLiveDeviceContext(dc) || width == 0 || height == 0) return 0;
    const auto source = OpenDibSource(info, bits, usage, *dc->palette, startScan, scanLines);
    if (!source) return 0;
    const Mapping columns{xDest, width, xSrc, width};
    const Mapping rows{yDest, height, ySrc, height};
    DrawPlan plan;
    if (!BuildPlan(dc->surface, *source, columns, rows, plan)) return 0;
    Render(*source, plan, dc->surface, SRCCOPY);
    int drawn = 0;
    for (int row : plan.sourceRow)
        if (row >= 0 && (source->IsRle() || source->Row(row))) ++drawn;
    return drawn;
}

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    if (!IsLiveDeviceContext(dc) || !IsSupportedRop(rop)) return 0;
    if (destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0) return 0;
    const auto source = OpenDibSource(info, bits, usage, *dc->palette);
    if (!source) return 0;
    const bool reduced = srcWidth > destWidth || srcHeight > destHeight;
    if (dc->stretchMode == HALFTONE && reduced &&
        DrawAveraged(dc->surface, *source, AxisMapping{xDest, destWidth, xSrc, srcWidth},
                     AxisMapping{yDest, destHeight, ySrc, srcHeight}, rop))
        return srcHeight;
    const Mapping columns{xDest, destWidth, xSrc, srcWidth};
    const Mapping rows{yDest, destHeight, ySrc, srcHeight};
    DrawPlan plan;
    if (BuildPlan(dc->surface, *source, columns, rows, plan)) Render(*source, plan, dc->surface, rop);
    return srcHeight;
}

int StretchDIBitsColourKey(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                          int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                          UINT transparentValue, UINT whiteValue, UINT blackValue) {
    if (!IsLiveDeviceContext(dc)) return 0;
    if (destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0) return 0;
    const auto source = OpenDibSource(info, bits, usage, *dc->palette);
    if (!source || !source->IsIndexed()) return 0;

    // The colour each pass would put down for every pixel value.
    const auto colourOf = [&](UINT value) { return value < source->colours.size() ? source->colours[value] : 0xFF000000u; };
    std::array<std::uint64_t, 256> passes{};
    for (UINT value = 0; value < passes.size(); ++value) {
        const bool transparent = value == transparentValue;
        const std::uint64_t mask = colourOf(transparent ? whiteValue : blackValue);
        const std::uint64_t sprite = colourOf(transparent ? blackValue : value);
        passes[value] = mask | (sprite << 32);
    }

    const Mapping columns{xDest, destWidth, xSrc, srcWidth};
    const Mapping rows{yDest, destHeight, ySrc, srcHeight};
    DrawPlan plan;
    if (BuildPlan(dc->surface, *source, columns, rows, plan))
        RenderIndexed(*source, plan, dc->surface, ColourKey{passes.data()});
    return srcHeight;
}
