#include "formats/gif.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/kernel/file.h"

namespace {

constexpr int kHeaderBytes = 13;
constexpr int kDescriptorBytes = 9;
constexpr BYTE kExtensionIntroducer = 0x21;
constexpr BYTE kImageSeparator = 0x2C;
constexpr BYTE kGraphicControlLabel = 0xF9;
constexpr BYTE kColourTableFlag = 0x80;
constexpr BYTE kInterlaceFlag = 0x40;

// Entries of a colour table whose size field is `flags` bits 0..2.
int ColourTableEntries(BYTE flags) { return 1 << ((flags & 7) + 1); }

// Reads a colour table of `entries` entries; false when the file ends inside it.
bool ReadColourTable(std::FILE* file, BYTE* table, int entries) {
    const auto bytes = static_cast<std::size_t>(3 * entries);
    return std::fread(table, 1, bytes, file) == bytes;
}

// Skips data sub-blocks up to and with the empty one (or the end of the file).
void SkipSubBlocks(std::FILE* file) {
    int length = std::fgetc(file);
    while (length != EOF && length != 0) {
        std::fseek(file, length, SEEK_CUR);
        length = std::fgetc(file);
    }
}

}  // namespace

// ---- CGifByteReader -------------------------------------------------------------------

bool CGifByteReader::Refill() {
    readPos = 0;
    readCount = static_cast<int>(std::fread(readBuffer, 1, kPieceBytes, file));
    return readCount > 0;
}

int CGifByteReader::ReadBytes(BYTE* destination, int count) {
    int done = 0;
    while (done < count) {
        if (readPos >= readCount && !Refill()) break;
        const int take = std::min(count - done, readCount - readPos);
        std::memcpy(destination + done, readBuffer + readPos, static_cast<std::size_t>(take));
        readPos += take;
        done += take;
    }
    return done;
}

// ---- CGifLineWriter -------------------------------------------------------------------

namespace {
// The interlace passes: first picture line and line step.
constexpr int kPassFirstLine[4] = {0, 4, 2, 1};
constexpr int kPassStep[4] = {8, 8, 4, 2};
}  // namespace

CGifLineWriter::CGifLineWriter(CImageImpl* image, BOOL isInterlaced)
    : rows(image), interlaced(isInterlaced), imageHeight(image->GetHeight()) {
    if (!image->GetBits() || image->GetWidth() <= 0 || imageHeight <= 0) {
        passCount = 4;  // no line can be stored
        return;
    }
    rows.Begin();
    currentRow = rows.GetRowPointer();
}

void CGifLineWriter::Locate() {
    if (!interlaced) {
        currentRow = rows.Next() ? rows.GetRowPointer() : nullptr;
        return;
    }
    passLine += passStep;
    while (passLine >= imageHeight) {
        if (++passCount >= 4) {
            currentRow = nullptr;  // lines after the last pass are dropped
            return;
        }
        passLine = kPassFirstLine[passCount];
        passStep = kPassStep[passCount];
    }
    rows.Seek(imageHeight - 1 - passLine);
    currentRow = rows.IsValid() ? rows.GetRowPointer() : nullptr;  // not valid once cancelled
}

int CGifLineWriter::GifPutLine(const BYTE* pixels, int count) {
    if (!currentRow) return interlaced ? 0 : -1;
    if (pixels != currentRow) rows.PutRow(pixels, count);
    Locate();
    return 0;
}

// ---- CGifImpl -------------------------------------------------------------------------

void CGifImpl::BuildPalette(const BYTE* colourTable, int colourCount) {
    BYTE red[256] = {};
    BYTE green[256] = {};
    BYTE blue[256] = {};
    bool white = false;
    for (int i = 0; i < colourCount; ++i) {
        red[i] = colourTable[3 * i];
        green[i] = colourTable[3 * i + 1];
        blue[i] = colourTable[3 * i + 2];
        if (red[i] == 255 && green[i] == 255 && blue[i] == 255) white = true;
    }
    // Transparent drawing masks with the palette's black and white: the transparent entry
    // turns black and some entry is kept or made pure white.
    if (transparentIndex != -1) {
        red[transparentIndex] = green[transparentIndex] = blue[transparentIndex] = 0;
        for (int i = colourCount; i < 256; ++i) {
            red[i] = green[i] = blue[i] = 255;
            white = true;
        }
        if (!white) red[255] = green[255] = blue[255] = 255;
    }
    SetPalette(transparentIndex != -1 ? 256 : colourCount, red, green, blue);
}

BOOL CGifImpl::Read(const std::string& path) {
    if (!path.empty()) filePath = path;
    // Until an image has been decoded there is no picture, whatever Read returns.
    readResult = ReadResult::Failed;
    std::FILE* file = OpenPictureStream(filePath.c_str());
    if (!file) return FALSE;

    BYTE header[kHeaderBytes];
    if (std::fread(header, 1, kHeaderBytes, file) != kHeaderBytes || std::memcmp(header, "GIF8", 4) != 0) {
        std::fclose(file);
        return FALSE;
    }
    BYTE colourTable[3 * 256] = {};
    int colourCount = ColourTableEntries(header[10]);
    const bool globalTable = (header[10] & kColourTableFlag) != 0;
    // A file that ends inside a colour table ends before its picture: no block is made.
    if (globalTable && !ReadColourTable(file, colourTable, colourCount)) {
        std::fclose(file);
        return TRUE;
    }

    BOOL result = TRUE;
    for (;;) {
        const int introducer = std::fgetc(file);
        if (introducer == kExtensionIntroducer) {
            const int label = std::fgetc(file);
            if (label == EOF) break;
            if (label == kGraphicControlLabel) {
                const int size = std::fgetc(file);
                if (size == EOF) break;
                BYTE control[4];
                if (std::fread(control, 1, 4, file) != static_cast<std::size_t>(size)) break;
                if (control[0] & 1) transparentIndex = control[3];
            }
            SkipSubBlocks(file);
            continue;
        }
        if (introducer != kImageSeparator) break;  // the trailer, the end of the file, or junk

        BYTE descriptor[kDescriptorBytes];
        if (std::fread(descriptor, 1, kDescriptorBytes, file) != kDescriptorBytes) break;
        const int imageWidth = descriptor[4] | (descriptor[5] << 8);
        const int imageHeight = descriptor[6] | (descriptor[7] << 8);
        const BYTE flags = descriptor[8];
        const bool localTable = (flags & kColourTableFlag) != 0;
        if (localTable) {
            colourCount = ColourTableEntries(flags);
            if (!ReadColourTable(file, colourTable, colourCount)) break;
        }
        Create(imageWidth, imageHeight, 8, -1);
        if (!GetDib()) {
            if (imageWidth > 0 && imageHeight > 0) readResult = ReadResult::TooLarge;
            result = FALSE;
            break;
        }
        if (localTable || globalTable) BuildPalette(colourTable, colourCount);

        CGifLineWriter lines(this, (flags & kInterlaceFlag) != 0);
        // Made afresh for every decode: nothing of a decode is shared with another one.
        auto source = std::make_unique<CGifByteReader>(file);
        auto decoder = std::make_unique<CLzwDecoder>(*source, lines);
        int badCodeCount = 0;
        decoder->Decode(imageWidth, badCodeCount);
        if (IsReadCancelled()) {
            readResult = ReadResult::Cancelled;
            result = FALSE;
        } else {
            // Data that ends early keeps the rows stored so far.
            readResult = lines.StoredEveryLine() ? ReadResult::Read : ReadResult::Partial;
        }
        break;  // the program shows the first picture only
    }
    std::fclose(file);
    return result;
}
