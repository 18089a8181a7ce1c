// A read stops between rows once its cancel flag is set, through the path each reader already
// uses to walk its rows, and a cancelled read is a failed read.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "formats/bmp.h"
#include "formats/gif.h"
#include "formats/heif.h"
#include "formats/jpeg.h"
#include "formats/png.h"
#include "image/cancel_flag.h"
#include "picture/image.h"
#include "image/row_iterator.h"
#include "support/picture_files.h"
#include "support/process_memory.h"
#include "support/temp_folder.h"
#include "support/wait.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 40;

struct Case {
    const char* name;
    PictureKind kind;
    int type;
};

const Case kCases[] = {
    {"plain.bmp", PictureKind::Bmp, IMAGE_BMP},
    {"rows.gif", PictureKind::Gif, IMAGE_GIF},
    {"interlaced.gif", PictureKind::GifInterlaced, IMAGE_GIF},
    {"colour.jpg", PictureKind::Jpeg, IMAGE_JPG},
    {"grey.jpg", PictureKind::JpegGrey, IMAGE_JPG},
    {"rows.png", PictureKind::Png, IMAGE_PNG},
    {"interlaced.png", PictureKind::PngInterlaced, IMAGE_PNG},
};

std::unique_ptr<CImageImpl> MakeReader(int type, const std::string& path) {
    switch (type) {
    case IMAGE_BMP: return std::make_unique<CBmpImpl>(path);
    case IMAGE_GIF: return std::make_unique<CGifImpl>(path);
    case IMAGE_JPG: return std::make_unique<CJpegImpl>(path);
    default: return std::make_unique<CPngImpl>(path);
    }
}

// Picture rows below the top one (memory rows 0 .. height - 2) that hold anything but zeros.
int RowsWrittenBelowTheTop(const CImageImpl& image) {
    int written = 0;
    for (int row = 0; row + 1 < image.GetHeight(); ++row) {
        const BYTE* bytes = image.GetBits() + static_cast<std::ptrdiff_t>(row) * image.GetRowBytes();
        for (int i = 0; i < image.GetRowBytes(); ++i) {
            if (bytes[i] != 0) {
                ++written;
                break;
            }
        }
    }
    return written;
}

}  // namespace

TEST(RowIterator, FindsNoNextRowAndNoValidRowOnceTheReadIsCancelled) {
    CImageImpl image;
    image.Create(4, 4, 8, -1);
    CCancelFlag cancel;
    image.SetCancelFlag(&cancel);
    CImageRowIterator rows(&image);
    rows.Begin();
    EXPECT_TRUE(rows.IsValid());
    EXPECT_TRUE(rows.Next());
    cancel.Cancel();
    EXPECT_TRUE(rows.IsCancelled());
    EXPECT_FALSE(rows.Next());
    EXPECT_FALSE(rows.IsValid());
    EXPECT_EQ(rows.GetRowIndex(), 2) << "a cancelled Next stays where it stood";
}

TEST(CancelledRead, EveryReaderStopsBeforeTheSecondRowAndFails) {
    TempFolder folder;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        ASSERT_TRUE(WritePatternPicture(path, c.kind, kWidth, kHeight));

        // Uncancelled, every row of the picture is there (the fixture can show a stop).
        auto whole = MakeReader(c.type, path);
        EXPECT_TRUE(whole->Read(""));
        ASSERT_EQ(whole->GetHeight(), kHeight);
        EXPECT_EQ(RowsWrittenBelowTheTop(*whole), kHeight - 1);

        // Cancelled before it starts: at most the top row was decoded, and the read failed.
        CCancelFlag cancel;
        cancel.Cancel();
        auto stopped = MakeReader(c.type, path);
        stopped->SetCancelFlag(&cancel);
        EXPECT_FALSE(stopped->Read(""));
        if (stopped->GetBits()) {
            EXPECT_EQ(RowsWrittenBelowTheTop(*stopped), 0);
        }
    }
}

TEST(CancelledRead, TheFacadeKeepsNothingOfIt) {
    TempFolder folder;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        ASSERT_TRUE(WritePatternPicture(path, c.kind, kWidth, kHeight));
        CCancelFlag cancel;
        cancel.Cancel();
        CImage image(path, c.type, &cancel);
        EXPECT_FALSE(image.HasPixels());
        EXPECT_EQ(image.GetImpl(), nullptr);
        EXPECT_EQ(image.GetWidth(), 0);

        CCancelFlag untouched;
        CImage shown(path, c.type, &untouched);
        EXPECT_TRUE(shown.HasPixels());
        EXPECT_EQ(shown.GetWidth(), kWidth);
    }
}

// libheif cannot be stopped while it decodes a picture: a cancel that comes then is heard as
// soon as it returns, and the read ends cancelled without storing the picture.
TEST(CancelledRead, AHeifReadCancelledWhileLibheifDecodesEndsCancelled) {
    TempFolder folder;
    const std::string source = folder / "source.png";
    const std::string file = folder / "picture.heic";
    ASSERT_TRUE(WritePatternPicture(source, PictureKind::Png, 3000, 2000));
    ASSERT_EQ(std::system(("heif-enc -q 30 -p preset=ultrafast '" + source + "' -o '" + file + "' >/dev/null 2>&1").c_str()), 0);

    CHeifImpl image(file);
    CCancelFlag cancel;
    image.SetCancelFlag(&cancel);
    const long long before = MappedMiB();
    std::atomic<bool> done{false};
    std::thread reader([&] {
        image.Read("");
        done = true;
    });
    // The picture's block (17 MiB) is made just before libheif is asked to decode.
    const bool decoding = WaitFor([&] { return done || MappedMiB() >= before + 17; });
    const bool endedFirst = done;
    cancel.Cancel();
    reader.join();
    ASSERT_TRUE(decoding);
    ASSERT_FALSE(endedFirst) << "the read ended before it could be cancelled";
    EXPECT_EQ(image.GetReadResult(), ReadResult::Cancelled);
    EXPECT_EQ(image.GetDib(), nullptr);
    EXPECT_EQ(image.GetWidth(), 0);
}
