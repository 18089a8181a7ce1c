// StretchDIBits in the HALFTONE stretch mode where the picture is drawn smaller on an axis:
// every destination pixel shows the average of the source pixels it covers, so that text and
// fine lines stay legible when reduced.
//
// On an axis that is reduced, destination offset d (from the rectangle's start) covers source
// offsets floor(d * src / dest) up to, not including, floor((d + 1) * src / dest), one at
// least; on an axis drawn at its size or larger it takes the one source pixel of the nearest
// sampling rule. The average is rounded to the nearest level per channel. Clipping is as for
// the nearest sampling: only surface pixels are computed, source pixels outside the picture or
// not present in the block count for nothing, and a destination pixel none of whose source
// pixels is present keeps the surface's.
#pragma once

#include "platform/gdi/dib_source.h"
#include "platform/gdi/gdi.h"

struct AxisMapping {
    long long destStart;  // destination rectangle's first column (row)
    long long destSize;
    long long srcStart;   // source rectangle's first column (lowest memory row)
    long long srcSize;
};

// Draws with raster operation `rop` (SRCCOPY, SRCAND or SRCPAINT). False, with nothing drawn,
// for the run-length encoded layouts, which the caller draws by nearest sampling instead.
bool DrawAveraged(const Surface& surface, const DibSource& source, const AxisMapping& columns,
                  const AxisMapping& rows, DWORD rop);
