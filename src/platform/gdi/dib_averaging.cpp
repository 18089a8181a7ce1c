#include "platform/gdi/dib_averaging.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/dib_fetch.h"

namespace {

struct Span {
    long long begin;
    long long end;
};

// Source offsets (from the rectangle's start) that destination offset d covers.
Span SpanOf(const AxisMapping& m, long long d) {
    if (m.srcSize <= m.destSize) {
        const long long nearest = (2 * d + 1) * m.srcSize / (2 * m.destSize);
        return Span{nearest, nearest + 1};
    }
    const long long begin = d * m.srcSize / m.destSize;
    return Span{begin, std::max(begin + 1, (d + 1) * m.srcSize / m.destSize)};
}

// The destination pixels to compute on one axis: the first surface position, and per
// position the source span in picture coordinates (columns, or memory rows for rows), cut to
// the picture. Positions whose span lies wholly outside the picture are left out at the ends.
struct AxisPlan {
    long long first = 0;
    std::vector<Span> spans;
};

bool PlanColumns(long long surfaceSize, long long pictureSize, const AxisMapping& m, AxisPlan& plan) {
    const long long c0 = std::max<long long>(0, m.destStart);
    const long long c1 = std::min<long long>(surfaceSize, m.destStart + m.destSize);
    for (long long c = c0; c < c1; ++c) {
        const Span s = SpanOf(m, c - m.destStart);
        const Span cut{std::max<long long>(0, m.srcStart + s.begin), std::min(pictureSize, m.srcStart + s.end)};
        if (cut.begin >= cut.end) {
            if (!plan.spans.empty()) break;  // past the picture's far edge
            continue;
        }
        if (plan.spans.empty()) plan.first = c;
        plan.spans.push_back(cut);
    }
    return !plan.spans.empty();
}

// Rows go from the top of the source rectangle, its highest memory row, downwards: a span
// holds memory rows [begin, end) all the same.
bool PlanRows(long long surfaceSize, long long pictureSize, const AxisMapping& m, AxisPlan& plan) {
    const long long r0 = std::max<long long>(0, m.destStart);
    const long long r1 = std::min<long long>(surfaceSize, m.destStart + m.destSize);
    plan.first = r0;
    bool any = false;
    for (long long r = r0; r < r1; ++r) {
        const Span s = SpanOf(m, r - m.destStart);
        const long long top = m.srcStart + m.srcSize - 1 - s.begin;     // highest memory row
        const long long bottom = m.srcStart + m.srcSize - s.end;        // lowest memory row
        const Span cut{std::max<long long>(0, bottom), std::min(pictureSize, top + 1)};
        plan.spans.push_back(cut.begin < cut.end ? cut : Span{0, 0});
        any = any || cut.begin < cut.end;
    }
    return any;
}

struct CopyOp {
    void operator()(std::uint32_t& d, std::uint32_t s) const { d = s; }
};
struct AndOp {
    void operator()(std::uint32_t& d, std::uint32_t s) const { d &= s; }
};
struct OrOp {
    void operator()(std::uint32_t& d, std::uint32_t s) const { d |= s; }
};

// `colourAt(line, x)` gives 0xFFRRGGBB.
template <class ColourAt, class Op>
void Average(const Surface& surface, const DibSource& source, const AxisPlan& columns, const AxisPlan& rows,
             ColourAt colourAt, Op op) {
    const std::size_t n = columns.spans.size();
    const long long firstX = columns.spans.front().begin;
    const long long endX = columns.spans.back().end;
    // Destination column of every source column the plan covers.
    std::vector<std::uint32_t> columnOf(static_cast<std::size_t>(endX - firstX));
    for (std::size_t i = 0; i < n; ++i)
        for (long long x = columns.spans[i].begin; x < columns.spans[i].end; ++x)
            columnOf[static_cast<std::size_t>(x - firstX)] = static_cast<std::uint32_t>(i);
    // Wide sums: a span may cover a whole picture row or column of any length.
    std::vector<std::uint64_t> sums(3 * n);
    std::vector<std::uint64_t> counts(n);
    for (std::size_t k = 0; k < rows.spans.size(); ++k) {
        const Span rowSpan = rows.spans[k];
        if (rowSpan.begin >= rowSpan.end) continue;
        std::fill(sums.begin(), sums.end(), 0);
        std::fill(counts.begin(), counts.end(), 0);
        for (long long row = rowSpan.begin; row < rowSpan.end; ++row) {
            const BYTE* line = source.Row(row);
            if (!line) continue;
            const long long end = std::min<long long>(endX, source.PixelsInRow(row));
            for (long long x = firstX; x < end; ++x) {
                const std::uint32_t colour = colourAt(line, static_cast<int>(x));
                const std::size_t i = columnOf[static_cast<std::size_t>(x - firstX)];
                sums[3 * i] += (colour >> 16) & 0xFFu;
                sums[3 * i + 1] += (colour >> 8) & 0xFFu;
                sums[3 * i + 2] += colour & 0xFFu;
                ++counts[i];
            }
        }
        std::uint32_t* out = surface.pixels + static_cast<std::size_t>(rows.first + static_cast<long long>(k)) *
                                                  static_cast<std::size_t>(surface.stride) +
                             static_cast<std::size_t>(columns.first);
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t count = counts[i];
            if (count == 0) continue;
            const auto mean = [&](std::size_t channel) {
                return static_cast<std::uint32_t>((sums[3 * i + channel] + count / 2) / count);
            };
            op(out[i], 0xFF000000u | (mean(0) << 16) | (mean(1) << 8) | mean(2));
        }
    }
}

template <class Op>
bool AverageWith(const Surface& surface, const DibSource& source, const AxisPlan& columns, const AxisPlan& rows) {
    const auto indexed = [&](auto fetch) {
        Average(surface, source, columns, rows,
                [&](const BYTE* line, int x) { return source.colours[fetch(line, x)]; }, Op{});
    };
    switch (source.layout) {
        case DibLayout::Indexed1: indexed(Fetch1{}); return true;
        case DibLayout::Indexed4: indexed(Fetch4{}); return true;
        case DibLayout::Indexed8: indexed(Fetch8{}); return true;
        case DibLayout::Masked16: Average(surface, source, columns, rows, FetchMasked16{&source}, Op{}); return true;
        case DibLayout::Rgb24: Average(surface, source, columns, rows, Fetch24{}, Op{}); return true;
        case DibLayout::Rgb32: Average(surface, source, columns, rows, Fetch32{}, Op{}); return true;
        case DibLayout::Masked32: Average(surface, source, columns, rows, FetchMasked32{&source}, Op{}); return true;
        default: return false;
    }
}

}  // namespace

bool DrawAveraged(const Surface& surface, const DibSource& source, const AxisMapping& columns,
                  const AxisMapping& rows, DWORD rop) {
    if (source.IsRle()) return false;
    AxisPlan columnPlan;
    AxisPlan rowPlan;
    if (!PlanColumns(surface.width, source.width, columns, columnPlan) ||
        !PlanRows(surface.height, source.height, rows, rowPlan))
        return true;  // nothing of the picture falls on the surface
    switch (rop) {
        case SRCCOPY: return AverageWith<CopyOp>(surface, source, columnPlan, rowPlan);
        case SRCAND: return AverageWith<AndOp>(surface, source, columnPlan, rowPlan);
        case SRCPAINT: return AverageWith<OrOp>(surface, source, columnPlan, rowPlan);
        default: return true;
    }
}
