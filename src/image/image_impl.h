// One picture in memory: a packed DIB block with its size, depth, colour type and row
// length, an optional palette object and an optional transparent palette index.
#pragma once

#include <string>

#include "image/cancel_flag.h"
#include "image/orientation.h"
#include "image/read_options.h"
#include "image/read_result.h"
#include "platform/gdi/cdc.h"
#include "platform/types.h"

// The palette object an image owns: one logical palette.
class CImagePalette : public CPalette {
public:
    CImagePalette() = default;
    // FALSE when the object already holds a palette or the work block cannot be had.
    BOOL Create(int count, const BYTE* red, const BYTE* green, const BYTE* blue);
    UINT GetNearestIndex(BYTE red, BYTE green, BYTE blue) const;
};

class CImageImpl {
public:
    CImageImpl() = default;
    CImageImpl(const CImageImpl&) = delete;
    CImageImpl& operator=(const CImageImpl&) = delete;
    virtual ~CImageImpl();

    virtual BOOL Contains(int x, int y);
    // A new zero-filled picture; colorType -1 chooses it by depth. Success shows as GetDib().
    virtual void Create(int width, int height, int bitsPerPixel, int colorType);
    // The byte that holds pixel (x, memory row y), or -1.
    virtual int GetPixelIndex(int x, int y);
    virtual BOOL SetPixelIndex(int x, int y, BYTE value);
    virtual BOOL Read(const std::string& path);

    BOOL SetPalette(int count, const BYTE* red, const BYTE* green, const BYTE* blue);
    BOOL SetPaletteTriples(int count, const BYTE* triples);
    void SetGreyPalette(int count);

    BOOL Draw(CDC* dc, int xDest, int yDest, int width, int height, int xSrc, int ySrc);
    BOOL StretchDraw(CDC* dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                     int ySrc, int srcWidth, int srcHeight);
    // The whole picture onto the destination rectangle for a zoom: where it is drawn smaller
    // each destination pixel averages the source pixels it covers (HALFTONE), elsewhere whole
    // pixels are repeated. A picture with a transparent colour is drawn as StretchDraw draws it.
    BOOL DrawZoomed(CDC* dc, int xDest, int yDest, int destWidth, int destHeight);

    BYTE* GetBits() const { return bits; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    int GetBitsPerPixel() const { return bitsPerPixel; }
    int GetColorType() const { return colorType; }
    int GetRowBytes() const { return rowBytes; }
    BITMAPINFOHEADER* GetDib() const { return dib; }
    CImagePalette* GetPalette() const { return imagePalette; }
    int GetTransparentIndex() const { return transparentIndex; }
    // How the last Read ended (Failed before any).
    ReadResult GetReadResult() const { return readResult; }

    // A read stops between rows once `flag` is set (null: it never stops early). The flag is
    // borrowed for the duration of one read.
    void SetCancelFlag(const CCancelFlag* flag) { cancelFlag = flag; }
    BOOL IsReadCancelled() const { return cancelFlag && cancelFlag->IsCancelled(); }
    const CCancelFlag* GetCancelFlag() const { return cancelFlag; }

    // The user's choices for the next reads (the defaults until set).
    void SetReadOptions(const ReadOptions& options) { readOptions = options; }
    const ReadOptions& GetReadOptions() const { return readOptions; }
    // The orientation tag the last read found in the file (0: none, or none readable), and
    // the turn it applied to the picture.
    int GetOrientationTag() const { return orientationTag; }
    Orientation GetOrientation() const { return orientation; }
    // What the last Read did with the picture's colour profile.
    ProfileOutcome GetProfileOutcome() const { return profileOutcome; }

protected:
    // Releases the block and the palette object (the destructor's work).
    void ReleaseDibAndPalette();
    // What a failed read leaves: no block, no palette and, unless the picture was refused
    // for its size (which stays as Create recorded it), no size either.
    void DiscardFailedRead(BOOL keepSize);

    BYTE* bits = nullptr;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int colorType = 0;
    int rowBytes = 0;
    BITMAPINFOHEADER* dib = nullptr;
    int transparentIndex = -1;
    CImagePalette* imagePalette = nullptr;
    // Set by every Read on its way out.
    ReadResult readResult = ReadResult::Failed;
    ReadOptions readOptions;
    int orientationTag = 0;
    Orientation orientation = Orientation::AsStored;
    // Set by the readers that look for profiles; None otherwise.
    ProfileOutcome profileOutcome = ProfileOutcome::None;

private:
    const CCancelFlag* cancelFlag = nullptr;

    BOOL StretchDrawTransparent(HDC hdc, int xDest, int yDest, int destWidth, int destHeight,
                                int xSrc, int ySrc, int srcWidth, int srcHeight);
};

// A picture that comes from a file.
class CImageFileImpl : public CImageImpl {
public:
    explicit CImageFileImpl(const std::string& path) : filePath(path) {}

protected:
    std::string filePath;
};
