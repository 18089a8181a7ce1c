#include "image/image_impl.h"

#include <cstddef>

#include "image/dib.h"
#include "platform/kernel/memory.h"

BOOL CImagePalette::Create(int count, const BYTE* red, const BYTE* green, const BYTE* blue) {
    if (m_hObject) return FALSE;
    const WORD entries = static_cast<WORD>(count);
    void* work = LocalAlloc(LMEM_FIXED, std::size_t{entries} * 4 + 8);
    if (!work) return FALSE;
    auto* logical = static_cast<LOGPALETTE*>(work);
    logical->palVersion = 0x300;
    logical->palNumEntries = entries;
    auto* entry = reinterpret_cast<PALETTEENTRY*>(static_cast<BYTE*>(work) + offsetof(LOGPALETTE, palPalEntry));
    for (WORD i = 0; i < entries; ++i) {
        entry[i].peRed = red[i];
        entry[i].peGreen = green[i];
        entry[i].peBlue = blue[i];
        entry[i].peFlags = 0;
    }
    HPALETTE palette = ::CreatePalette(logical);
    LocalFree(work);
    m_hObject = palette;  // kept even when null, as the palette call reported it
    return TRUE;
}

UINT CImagePalette::GetNearestIndex(BYTE red, BYTE green, BYTE blue) const {
    return GetNearestPaletteIndex(RGB(red, green, blue));
}

CImageImpl::~CImageImpl() { ReleaseDibAndPalette(); }

void CImageImpl::ReleaseDibAndPalette() {
    if (dib) {
        FreeDib(dib);
        dib = nullptr;
        bits = nullptr;
    }
    delete imagePalette;
    imagePalette = nullptr;
}

void CImageImpl::DiscardFailedRead(BOOL keepSize) {
    ReleaseDibAndPalette();
    if (!keepSize) width = height = 0;
}

BOOL CImageImpl::Contains(int x, int y) { return x >= 0 && x < width && y >= 0 && y < height; }

void CImageImpl::Create(int newWidth, int newHeight, int newBitsPerPixel, int newColorType) {
    width = newWidth;
    height = newHeight;
    bitsPerPixel = newBitsPerPixel;
    colorType = newColorType >= 0 ? newColorType : (newBitsPerPixel <= 8 ? 0 : 2);
    ReleaseDibAndPalette();
    dib = CreateDib(bitsPerPixel, width, height);
    if (dib) {
        bits = GetDibBits(dib);
        rowBytes = static_cast<int>(*DibRowBytes(width, bitsPerPixel));
    }
}

int CImageImpl::GetPixelIndex(int x, int y) {
    if (!Contains(x, y) || bitsPerPixel > 8 || !bits) return -1;
    return bits[static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) * bitsPerPixel / 8];
}

BOOL CImageImpl::SetPixelIndex(int x, int y, BYTE value) {
    if (!Contains(x, y) || bitsPerPixel > 8 || !bits) return FALSE;
    bits[static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) * bitsPerPixel / 8] = value;
    return TRUE;
}

BOOL CImageImpl::Read(const std::string&) {
    readResult = ReadResult::Failed;
    return FALSE;
}

BOOL CImageImpl::SetPalette(int count, const BYTE* red, const BYTE* green, const BYTE* blue) {
    if (count > 256) count = 256;
    if (count < 0) count = 0;
    delete imagePalette;
    imagePalette = new CImagePalette;
    if (!green) green = red;
    if (!blue) blue = green;
    imagePalette->Create(count, red, green, blue);
    colorType |= 3;
    return SetDibColorTable(dib);
}

BOOL CImageImpl::SetPaletteTriples(int count, const BYTE* triples) {
    if (count > 256) count = 256;
    if (count < 0) count = 0;
    // A second palette replaces the first, which goes back at once. Readers run on a worker
    // thread, so the model never asks anything of the user here.
    delete imagePalette;
    imagePalette = new CImagePalette;
    BYTE red[256];
    BYTE green[256];
    BYTE blue[256];
    for (int i = 0; i < count; ++i) {
        red[i] = triples[3 * i];
        green[i] = triples[3 * i + 1];
        blue[i] = triples[3 * i + 2];
    }
    imagePalette->Create(count, red, green, blue);
    colorType |= 3;
    return SetDibColorTable(dib);
}

void CImageImpl::SetGreyPalette(int count) {
    if (count < 1) count = 1;
    if (count > 256) count = 256;
    BYTE levels[256];
    for (int i = 0; i < count; ++i) levels[i] = static_cast<BYTE>((i * 256) / count);
    SetPalette(count, levels, nullptr, nullptr);
}

BOOL CImageImpl::Draw(CDC* dc, int xDest, int yDest, int drawWidth, int drawHeight, int xSrc, int ySrc) {
    if (!dib) return FALSE;
    HDC hdc = dc ? dc->GetSafeHdc() : nullptr;
    if (!hdc) return TRUE;
    RealizePalette(hdc);
    if (drawWidth == -1) drawWidth = width;
    if (drawHeight == -1) drawHeight = height;
    SetDIBitsToDevice(hdc, xDest, yDest, static_cast<DWORD>(drawWidth), static_cast<DWORD>(drawHeight), xSrc,
                      ySrc, 0, static_cast<UINT>(height), bits, reinterpret_cast<const BITMAPINFO*>(dib),
                      DIB_PAL_COLORS);
    return TRUE;
}

BOOL CImageImpl::StretchDraw(CDC* dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                             int srcWidth, int srcHeight) {
    if (!dib) return FALSE;
    HDC hdc = dc ? dc->GetSafeHdc() : nullptr;
    if (!hdc) return TRUE;
    if (destWidth == -1) destWidth = width;
    if (destHeight == -1) destHeight = height;
    if (srcWidth == -1) srcWidth = width - xSrc;
    if (srcHeight == -1) srcHeight = height - ySrc;
    RealizePalette(hdc);
    SetStretchBltMode(hdc, COLORONCOLOR);
    // Without a palette there are no black and white entries to build the mask from: such a
    // picture is drawn opaque.
    if (transparentIndex == -1 || !imagePalette) {
        StretchDIBits(hdc, xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight, bits,
                      reinterpret_cast<const BITMAPINFO*>(dib), DIB_PAL_COLORS, SRCCOPY);
        return TRUE;
    }
    return StretchDrawTransparent(hdc, xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight);
}

BOOL CImageImpl::DrawZoomed(CDC* dc, int xDest, int yDest, int destWidth, int destHeight) {
    if (!dib) return FALSE;
    HDC hdc = dc ? dc->GetSafeHdc() : nullptr;
    if (!hdc) return TRUE;
    if (transparentIndex != -1 && imagePalette)
        return StretchDraw(dc, xDest, yDest, destWidth, destHeight, 0, 0, width, height);
    RealizePalette(hdc);
    const int previous = SetStretchBltMode(hdc, HALFTONE);
    StretchDIBits(hdc, xDest, yDest, destWidth, destHeight, 0, 0, width, height, bits,
                  reinterpret_cast<const BITMAPINFO*>(dib), DIB_PAL_COLORS, SRCCOPY);
    if (previous) SetStretchBltMode(hdc, previous);
    return TRUE;
}

// Colour-key transparency: the result of a mask pass (SRCAND: the transparent colour as the
// palette's nearest white, everything else as its nearest black) followed by a sprite pass
// (SRCPAINT: the picture with the transparent colour as nearest black), computed in one pass
// straight from the pixels; the picture itself is never rewritten. Pictures of 1 or 4 bits are
// keyed pixel by pixel (rewriting their shared bytes one pixel at a time, as the passes would,
// could not restore them). Deeper pictures have no indices: the two passes would draw the
// picture unchanged twice, (d AND p) OR p = p, which is an opaque draw.
BOOL CImageImpl::StretchDrawTransparent(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                                        int ySrc, int srcWidth, int srcHeight) {
    const auto* info = reinterpret_cast<const BITMAPINFO*>(dib);
    if (bitsPerPixel > 8) {
        StretchDIBits(hdc, xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight, bits, info,
                      DIB_PAL_COLORS, SRCCOPY);
        return TRUE;
    }
    const UINT black = imagePalette->GetNearestIndex(0, 0, 0);
    const UINT white = imagePalette->GetNearestIndex(255, 255, 255);
    StretchDIBitsColourKey(hdc, xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight, bits, info,
                          DIB_PAL_COLORS, static_cast<UINT>(transparentIndex), white & 0xFF, black & 0xFF);
    return TRUE;
}
