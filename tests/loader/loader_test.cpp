// The picture loader: reads on its worker, the newest request wins, a read ahead is taken over
// by its Show, a failed read gives no picture, and a huge read is stopped at once with its
// memory given back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "picture/image_loader.h"
#include "support/picture_files.h"
#include "support/temp_folder.h"
#include "support/wait.h"
#include "support/process_memory.h"

namespace {

using namespace std::chrono_literals;

// A loader whose results the test takes as the pane does: once told one is ready.
class Loader {
public:
    Loader() : loader([this] { ++ready; }) {}
    // Waits for the result of the latest Show; the picture or null.
    std::unique_ptr<CImage> Result() {
        std::unique_ptr<CImage> picture;
        EXPECT_TRUE(WaitFor([&] { return loader.TakeResult(picture) == TRUE; })) << "no result in time";
        return picture;
    }
    std::atomic<int> ready{0};
    CImageLoader loader;
};

}  // namespace

TEST(ImageLoader, ReadsOnItsWorkerAndSaysWhenTheResultIsReady) {
    TempFolder folder;
    const std::string path = folder / "a.png";
    ASSERT_TRUE(WritePatternPicture(path, PictureKind::Png, 30, 20));
    Loader test;
    EXPECT_FALSE(test.loader.Show(path, IMAGE_PNG));
    EXPECT_TRUE(test.loader.IsPending());
    ASSERT_TRUE(WaitFor([&] { return test.ready > 0; }));
    auto picture = test.Result();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 30);
    EXPECT_EQ(picture->GetHeight(), 20);
    EXPECT_FALSE(test.loader.IsPending());
    std::unique_ptr<CImage> none;
    EXPECT_FALSE(test.loader.TakeResult(none)) << "one result per Show";
}

TEST(ImageLoader, AFailedReadGivesNoPicture) {
    TempFolder folder;
    const std::string broken = folder / "broken.jpg";
    std::ofstream(broken) << "not a picture";
    for (const std::string& path : {broken, folder / "absent.gif"}) {
        SCOPED_TRACE(path);
        Loader test;
        test.loader.Show(path, path.back() == 'f' ? IMAGE_GIF : IMAGE_JPG);
        EXPECT_EQ(test.Result(), nullptr);
    }
}

TEST(ImageLoader, ANewerRequestWinsAndASlowReadOvertakenNeverShows) {
    TempFolder folder;
    const std::string slow = folder / "huge.gif";
    const std::string fast = folder / "small.bmp";
    ASSERT_TRUE(WriteGifBomb(slow, 8000, 8000));
    ASSERT_TRUE(WritePatternPicture(fast, PictureKind::Bmp, 9, 7));
    Loader test;
    test.loader.Show(slow, IMAGE_GIF);
    test.loader.Show(fast, IMAGE_BMP);
    auto picture = test.Result();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 9);
    std::unique_ptr<CImage> later;
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(test.loader.TakeResult(later)) << "the overtaken read delivers nothing";
    EXPECT_EQ(test.ready, 1);
}

TEST(ImageLoader, AReadAheadIsTakenOverByItsShow) {
    TempFolder folder;
    const std::string next = folder / "next.jpg";
    ASSERT_TRUE(WritePatternPicture(next, PictureKind::Jpeg, 40, 24));
    Loader test;
    test.loader.ReadAhead(next, IMAGE_JPG);
    ASSERT_TRUE(WaitFor([&] { return test.loader.HasReadAhead(next) == TRUE; }));
    EXPECT_EQ(test.ready, 0) << "a read ahead is not a result";
    EXPECT_TRUE(test.loader.Show(next, IMAGE_JPG)) << "finished: shown at once";
    auto picture = test.Result();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 40);

    // A file changed since it was read ahead is read again.
    test.loader.ReadAhead(next, IMAGE_JPG);
    ASSERT_TRUE(WaitFor([&] { return test.loader.HasReadAhead(next) == TRUE; }));
    std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(WritePatternPicture(next, PictureKind::Jpeg, 48, 24));
    EXPECT_FALSE(test.loader.Show(next, IMAGE_JPG));
    picture = test.Result();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 48);

    // Another path is read for itself, and the read ahead is dropped.
    const std::string other = folder / "other.png";
    ASSERT_TRUE(WritePatternPicture(other, PictureKind::Png, 5, 5));
    test.loader.ReadAhead(next, IMAGE_JPG);
    ASSERT_TRUE(WaitFor([&] { return test.loader.HasReadAhead(next) == TRUE; }));
    test.loader.Show(other, IMAGE_PNG);
    EXPECT_FALSE(test.loader.HasReadAhead(next));
    picture = test.Result();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 5);
}

TEST(ImageLoader, AHugeReadIsStoppedAtOnceAndItsMemoryComesBack) {
    struct Bomb {
        const char* name;
        int type;
        std::function<bool(const std::string&)> write;
    };
    const Bomb bombs[] = {
        {"bomb.gif", IMAGE_GIF, [](const std::string& p) { return WriteGifBomb(p, 46340, 46340); }},
        {"bomb.png", IMAGE_PNG, [](const std::string& p) { return WritePngBomb(p, 25000, 25000); }},
        {"bomb.jpg", IMAGE_JPG, [](const std::string& p) { return WriteJpegBomb(p, 20000, 20000); }},
    };
    TempFolder folder;
    const std::string small = folder / "small.png";
    ASSERT_TRUE(WritePatternPicture(small, PictureKind::Png, 6, 4));
    for (const Bomb& bomb : bombs) {
        SCOPED_TRACE(bomb.name);
        const std::string path = folder / bomb.name;
        ASSERT_TRUE(bomb.write(path));
        Loader test;
        const long long before = MappedMiB();
        test.loader.Show(path, bomb.type);
        // The reader has made the picture's block (hundreds of MiB at least): the read runs.
        ASSERT_TRUE(WaitFor([&] { return MappedMiB() > before + 300; }));
        test.loader.Show(small, IMAGE_PNG);  // another file clicked
        auto picture = test.Result();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetWidth(), 6);
        EXPECT_LT(MappedMiB(), before + 100) << "the huge picture's memory is given back";
    }
}

TEST(ImageLoader, GoesAwayDuringAHugeRead) {
    TempFolder folder;
    const std::string path = folder / "bomb.gif";
    ASSERT_TRUE(WriteGifBomb(path, 46340, 46340));
    const long long before = MappedMiB();
    {
        Loader test;
        test.loader.Show(path, IMAGE_GIF);
        ASSERT_TRUE(WaitFor([&] { return MappedMiB() > before + 300; }));
    }
    EXPECT_LT(MappedMiB(), before + 100);
}

// A read cancelled by a newer request is never taken over, even by a request for its own
// path: that request reads the picture again and gets it.
TEST(ImageLoader, ACancelledReadIsNeverTakenOver) {
    TempFolder folder;
    const std::string other = folder / "other.png";
    ASSERT_TRUE(WritePatternPicture(other, PictureKind::Png, 5, 5));
    struct Case {
        const char* name;
        int width;  // each larger than the last, so that its block is mapped afresh
        std::function<void(CImageLoader&, const std::string&)> start;  // begins reading the slow file
        std::function<void(CImageLoader&)> cancel;                     // cancels that read
    };
    const Case cases[] = {
        {"Show, Show, Show", 12000, [](CImageLoader& l, const std::string& slow) { l.Show(slow, IMAGE_GIF); },
         [&](CImageLoader& l) { l.Show(other, IMAGE_PNG); }},
        {"ReadAhead, ReadAhead, Show", 14000,
         [](CImageLoader& l, const std::string& slow) { l.ReadAhead(slow, IMAGE_GIF); },
         [&](CImageLoader& l) { l.ReadAhead(other, IMAGE_PNG); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string slow = folder / (std::to_string(c.width) + ".gif");
        ASSERT_TRUE(WriteGifBomb(slow, c.width, c.width));
        Loader test;
        const long long before = MappedMiB();
        c.start(test.loader, slow);
        // The reader has made the picture's block: the read is under way.
        ASSERT_TRUE(WaitFor([&] { return MappedMiB() > before + 100; }));
        c.cancel(test.loader);
        EXPECT_FALSE(test.loader.Show(slow, IMAGE_GIF));
        auto picture = test.Result();
        ASSERT_NE(picture, nullptr) << "the picture asked for last is delivered";
        EXPECT_EQ(picture->GetWidth(), c.width);
        EXPECT_FALSE(test.loader.IsPending());
    }
}
