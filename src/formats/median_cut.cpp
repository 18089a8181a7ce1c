#include "formats/median_cut.h"

#include <array>

namespace quantiser {

namespace {

enum Axis { kRed, kGreen, kBlue };

// Distances weigh the axes as the eye does (red 2, green 3, blue 1); a cell step is 8, 4 and 8
// sample levels.
constexpr int kScale[3] = {2, 3, 1};
constexpr int kShift[3] = {kRedShift, kGreenShift, kBlueShift};

// A box of histogram cells, bounds inclusive.
struct Box {
    std::array<int, 3> low{};
    std::array<int, 3> high{};
    long volume = 0;      // squared weighted diagonal, in sample levels
    long colourCells = 0; // cells inside with a count
};

class CBoxCutter {
public:
    explicit CBoxCutter(const Histogram& h) : histogram(h) {}

    // Shrinks the box to the cells that hold colours and measures it.
    void Shrink(Box& box) const {
        for (int axis : {kRed, kGreen, kBlue}) {
            if (box.high[axis] <= box.low[axis]) continue;
            for (int v = box.low[axis]; v <= box.high[axis]; ++v)
                if (PlaneHasColour(box, axis, v)) {
                    box.low[axis] = v;
                    break;
                }
            if (box.high[axis] <= box.low[axis]) continue;
            for (int v = box.high[axis]; v >= box.low[axis]; --v)
                if (PlaneHasColour(box, axis, v)) {
                    box.high[axis] = v;
                    break;
                }
        }
        box.volume = 0;
        for (int axis : {kRed, kGreen, kBlue}) {
            const long extent = static_cast<long>((box.high[axis] - box.low[axis]) << kShift[axis]) * kScale[axis];
            box.volume += extent * extent;
        }
        box.colourCells = 0;
        ForEachCell(box, [&](int, int, int, std::uint16_t) { ++box.colourCells; });
    }

    // The mean colour of the box's pixels, each cell counted at its centre.
    void MeanColour(const Box& box, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) const {
        long total = 0;
        long sum[3] = {};
        ForEachCell(box, [&](int r, int g, int b, std::uint16_t count) {
            total += count;
            sum[kRed] += CellCentre(kRed, r) * static_cast<long>(count);
            sum[kGreen] += CellCentre(kGreen, g) * static_cast<long>(count);
            sum[kBlue] += CellCentre(kBlue, b) * static_cast<long>(count);
        });
        // Every box holds at least one counted cell: a cut never leaves either half empty.
        red = static_cast<std::uint8_t>((sum[kRed] + total / 2) / total);
        green = static_cast<std::uint8_t>((sum[kGreen] + total / 2) / total);
        blue = static_cast<std::uint8_t>((sum[kBlue] + total / 2) / total);
    }

private:
    static long CellCentre(int axis, int cell) { return (cell << kShift[axis]) + ((1 << kShift[axis]) >> 1); }

    bool PlaneHasColour(const Box& box, int axis, int v) const {
        Box plane = box;
        plane.low[axis] = plane.high[axis] = v;
        for (int r = plane.low[kRed]; r <= plane.high[kRed]; ++r)
            for (int g = plane.low[kGreen]; g <= plane.high[kGreen]; ++g) {
                const std::uint16_t* cell = &histogram.cells[(r * kGreenCells + g) * kBlueCells];
                for (int b = plane.low[kBlue]; b <= plane.high[kBlue]; ++b)
                    if (cell[b]) return true;
            }
        return false;
    }

    // Calls f(r, g, b, count) for every cell of the box with a count.
    template <class F>
    void ForEachCell(const Box& box, F&& f) const {
        for (int r = box.low[kRed]; r <= box.high[kRed]; ++r)
            for (int g = box.low[kGreen]; g <= box.high[kGreen]; ++g) {
                const std::uint16_t* cell = &histogram.cells[(r * kGreenCells + g) * kBlueCells];
                for (int b = box.low[kBlue]; b <= box.high[kBlue]; ++b)
                    if (cell[b]) f(r, g, b, cell[b]);
            }
    }

    const Histogram& histogram;
};

// The box to cut next: while fewer than half the colours exist, the one with the most colour
// cells; after that the largest. Only boxes of some size can be cut; the first wins a tie.
int BoxToCut(const Box* boxes, int count, bool byColours) {
    int chosen = -1;
    long best = 0;
    for (int i = 0; i < count; ++i) {
        const long measure = byColours ? boxes[i].colourCells : boxes[i].volume;
        if (measure > best && boxes[i].volume > 0) {
            chosen = i;
            best = measure;
        }
    }
    return chosen;
}

// The longest weighted side; ties go to green, then red, then blue.
int LongestAxis(const Box& box) {
    long extent[3];
    for (int axis : {kRed, kGreen, kBlue})
        extent[axis] = static_cast<long>((box.high[axis] - box.low[axis]) << kShift[axis]) * kScale[axis];
    int axis = kGreen;
    if (extent[kRed] > extent[axis]) axis = kRed;
    if (extent[kBlue] > extent[axis]) axis = kBlue;
    return axis;
}

}  // namespace

Palette MedianCut(const Histogram& histogram, int colours) {
    if (colours < 1) colours = 1;
    if (colours > 256) colours = 256;
    const CBoxCutter cutter(histogram);
    Box boxes[256];
    boxes[0].high = {kRedCells - 1, kGreenCells - 1, kBlueCells - 1};
    cutter.Shrink(boxes[0]);
    int count = 1;
    while (count < colours) {
        const int cut = BoxToCut(boxes, count, count * 2 <= colours);
        if (cut < 0) break;  // nothing left to cut
        Box& lower = boxes[cut];
        Box& upper = boxes[count];
        upper = lower;
        const int axis = LongestAxis(lower);
        const int middle = (lower.low[axis] + lower.high[axis]) / 2;
        lower.high[axis] = middle;
        upper.low[axis] = middle + 1;
        cutter.Shrink(lower);
        cutter.Shrink(upper);
        ++count;
    }
    Palette palette;
    palette.count = count;
    for (int i = 0; i < count; ++i) cutter.MeanColour(boxes[i], palette.red[i], palette.green[i], palette.blue[i]);
    return palette;
}

}  // namespace quantiser
