// Fuzz target for the drawing layer: the input is a packed DIB (header, colour table or
// masks, pixels in any compression) drawn 1:1, stretched and colour-keyed with both colour
// table usages.
#include <cstring>

#include "image/dib.h"
#include "platform/gdi/cdc.h"
#include "platform/kernel/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(BITMAPINFOHEADER)) return 0;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    auto* dib = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
    if (!dib) return 0;
    std::memcpy(dib, data, size);

    // The pixels start where the block's own rule says, kept inside the block.
    std::size_t offset = dib->biSize + (dib->biCompression == BI_BITFIELDS ? 12 : std::size_t{4} * dib->biClrUsed);
    if (offset >= size) offset = size - 1;
    const BYTE* bits = reinterpret_cast<const BYTE*>(dib) + offset;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(dib);

    CMemoryDC dc(40, 24);
    CPalette palette;
    HPALETTE fromTable = CreateDibPalette(dib, 0);
    if (fromTable) palette.Attach(fromTable);
    dc.SelectPalette(fromTable ? &palette : nullptr, TRUE);
    const HDC hdc = dc.GetSafeHdc();
    const int width = dib->biWidth;
    const int height = dib->biHeight;
    for (UINT usage : {DIB_RGB_COLORS, DIB_PAL_COLORS}) {
        SetDIBitsToDevice(hdc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                          static_cast<UINT>(height), bits, info, usage);
        SetDIBitsToDevice(hdc, -5, 3, 17, 9, 2, 1, 0, static_cast<UINT>(height), bits, info, usage);
        StretchDIBits(hdc, 0, 0, dc.Width(), dc.Height(), 0, 0, width, height, bits, info, usage, SRCCOPY);
        StretchDIBits(hdc, 3, -2, 50, 7, 1, 2, width / 2, height / 3, bits, info, usage, SRCAND);
        StretchDIBits(hdc, -1, 1, 9, 30, 0, 0, width, height, bits, info, usage, SRCPAINT);
        StretchDIBitsColourKey(hdc, 0, 0, dc.Width(), dc.Height(), 0, 0, width, height, bits, info, usage,
                              data[size - 1], 255, 0);
    }
    dc.SelectPalette(nullptr, TRUE);
    GlobalFree(block);
    return 0;
}
