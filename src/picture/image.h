// The image pane's one handle on a picture: makes the format object for a type code, lets it
// read the file, and forwards size, hit tests, palette and drawing to it.
//
// How the last read ended is kept as a ReadResult (image/read_result.h): whoever holds the
// facade goes by it, not by the size. A picture is shown when the result is Read, or Partial
// (the file broke off after its picture was made: the rows read so far are shown). A reader
// can set a size and then fail to get memory for the pixels: TooLarge, with a width and a
// height but nothing to draw.
#pragma once

#include <string>

#include "image/image_impl.h"
#include "picture/image_type.h"

class CImage {
public:
    // Starts empty, then loads the file; the outcome shows in GetReadResult(). A read given a
    // cancel flag stops between rows once it is set, and a cancelled read is a failed read:
    // the format object goes with everything it had made. `options` hold for every Load.
    CImage(const std::string& path, int type, const CCancelFlag* cancel = nullptr, const ReadOptions& options = {});
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;
    // Deletes the format object, and with it the pixel block and the palette.
    virtual ~CImage();

    // Makes a new format object when there is none or the type changed, then reads the file
    // with it. FALSE for a type without a reader, a failed read or a cancelled one; the reader's
    // own BOOL otherwise (TRUE for a GIF without an image, FALSE for a cut PNG whose rows are
    // shown): GetReadResult() says what came of it.
    BOOL Load(const std::string& path, int type);

    // The format object's answers. Without a format object (a type without a reader) the size
    // is 0 by 0, no point is contained, drawing fails and there is no palette.
    virtual int GetWidth();
    virtual int GetHeight();
    virtual BOOL Contains(int x, int y);
    // Replaces the format object with a new one for the type; FALSE, leaving none, for a type
    // without a reader (3 and every code other than 0, 1, 2 and 4 to 8).
    virtual BOOL CreateImpl(const std::string& path, int type);
    virtual BOOL Draw(CDC* dc, int xDest, int yDest, int width, int height, int xSrc, int ySrc);
    virtual BOOL StretchDraw(CDC* dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                             int srcWidth, int srcHeight);
    virtual CPalette* GetPalette();
    // The whole picture scaled onto the destination rectangle, averaged where it is drawn
    // smaller (CImageImpl::DrawZoomed).
    virtual BOOL DrawZoomed(CDC* dc, int xDest, int yDest, int destWidth, int destHeight);

    // How the last Load ended. Read and Partial always come with a width and a height above
    // 0 and a pixel block; TooLarge always with a size above 0.
    ReadResult GetReadResult() const { return readResult; }
    // TRUE when there is a picture to draw: the last Load gave Read or Partial.
    BOOL HasPixels() const { return ShowsPicture(readResult); }
    // The BOOL of the last Load.
    BOOL IsLoaded() const { return loaded; }

    // For diagnostics (the render tool's summary line); null without a format object.
    const CImageImpl* GetImpl() const { return impl; }
    int GetType() const { return type; }
    const ReadOptions& GetReadOptions() const { return readOptions; }
    const std::string& GetPath() const { return path; }

private:
    // The reader's result, held to what the picture really has.
    ReadResult CheckedResult(ReadResult reported) const;

    int type = IMAGE_NONE;
    std::string path;
    CImageImpl* impl = nullptr;
    const CCancelFlag* cancelFlag = nullptr;  // borrowed; outlives every Load
    ReadOptions readOptions;
    BOOL loaded = FALSE;
    ReadResult readResult = ReadResult::NoReader;
};
