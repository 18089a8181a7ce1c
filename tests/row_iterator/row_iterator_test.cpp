// CImageRowIterator: a top-down cursor over the bottom-up rows of a picture.
#include <gtest/gtest.h>

#include <vector>

#include "image/row_iterator.h"


// Moves a row cursor through small 8 and 24 bit images and compares its index, its pointer and its
// validity with the image's own bits. Row 0 lies first in memory and is the bottom of the picture,
// so Begin goes to height - 1 and Next counts down. Each test creates its own image, and most call
// Begin or Seek first, because a new cursor stands on row 0.
TEST(RowIterator, WalksFromTheTopRowDown) {
    CImageImpl image;
    image.Create(3, 4, 8, -1);
    ASSERT_NE(image.GetDib(), nullptr);
    CImageRowIterator rows(&image);
    rows.Begin();
    EXPECT_EQ(rows.GetRowIndex(), 3);
    EXPECT_EQ(rows.GetRowPointer(), image.GetBits() + 3 * image.GetRowBytes());
    for (int expected = 2; expected >= 0; --expected) {
        EXPECT_TRUE(rows.Next());
        EXPECT_EQ(rows.GetRowIndex(), expected);
        EXPECT_TRUE(rows.IsValid());
    }
    // The failing step moves the index to -1 but leaves the pointer on row 0, so the pointer alone
    // cannot tell that the walk is over.
    EXPECT_FALSE(rows.Next());
    EXPECT_EQ(rows.GetRowIndex(), -1);
    EXPECT_EQ(rows.GetRowPointer(), image.GetBits());  // still on row 0
    EXPECT_FALSE(rows.IsValid());
}

TEST(RowIterator, NewIteratorStandsOnTheBottomRow) {
    CImageImpl image;
    image.Create(2, 2, 8, -1);
    CImageRowIterator rows(&image);
    EXPECT_EQ(rows.GetRowIndex(), 0);
    EXPECT_EQ(rows.GetRowPointer(), image.GetBits());
    EXPECT_TRUE(rows.IsValid());
}

TEST(RowIterator, PutRowAfterBeginWritesTheTopOfThePicture) {
    CImageImpl image;
    image.Create(4, 2, 8, -1);
    CImageRowIterator rows(&image);
    rows.Begin();
    const BYTE source[4] = {1, 2, 3, 4};
    rows.PutRow(source, 4);
    const BYTE* bits = image.GetBits();
    const int rowBytes = image.GetRowBytes();
    // With two rows Begin stands on row 1, so the four bytes land one rowBytes into the bits and
    // row 0 keeps its zeros.
    EXPECT_EQ(std::vector<BYTE>(bits + rowBytes, bits + rowBytes + 4), (std::vector<BYTE>{1, 2, 3, 4}));
    EXPECT_EQ(std::vector<BYTE>(bits, bits + 4), (std::vector<BYTE>{0, 0, 0, 0}));
    BYTE back[4] = {};
    rows.GetRow(back, 4);
    EXPECT_EQ(std::vector<BYTE>(back, back + 4), (std::vector<BYTE>{1, 2, 3, 4}));
}

TEST(RowIterator, SeekOutsideThePictureChangesNothing) {
    CImageImpl image;
    image.Create(2, 5, 8, -1);
    CImageRowIterator rows(&image);
    rows.Seek(2);
    EXPECT_EQ(rows.GetRowIndex(), 2);
    // 5 is the height and so the first index past the end; the cursor must keep row 2 from the
    // earlier Seek.
    for (int outside : {-1, 5, 1000}) {
        rows.Seek(outside);
        EXPECT_EQ(rows.GetRowIndex(), 2);
        EXPECT_EQ(rows.GetRowPointer(), image.GetBits() + 2 * image.GetRowBytes());
    }
    rows.Seek(0);
    EXPECT_EQ(rows.GetRowIndex(), 0);
    EXPECT_EQ(rows.GetRowPointer(), image.GetBits());
}

TEST(RowIterator, NegativeCountCopiesTheWidthInPixels) {
    for (int depth : {8, 24}) {
        SCOPED_TRACE(depth);
        CImageImpl image;
        image.Create(10, 1, depth, -1);
        std::vector<BYTE> source(static_cast<std::size_t>(image.GetRowBytes()), 0xAB);
        CImageRowIterator rows(&image);
        rows.Begin();
        rows.PutRow(source.data(), -1);
        const BYTE* bits = image.GetBits();
        // The source fills a whole row, so a copy that is too long shows up as 0xAB. At 24 bits
        // ten pixels take 30 bytes, yet only bytes 0 to 9 may change.
        for (int i = 0; i < image.GetRowBytes(); ++i) EXPECT_EQ(bits[i], i < 10 ? 0xAB : 0) << i;
    }
}

TEST(RowIterator, NullImageIsNeverValid) {
    CImageRowIterator rows(nullptr);
    EXPECT_FALSE(rows.IsValid());
}

TEST(RowIterator, ZeroWidthImageHasNoValidRow) {
    CImageImpl image;
    image.Create(0, 3, 8, -1);
    CImageRowIterator rows(&image);
    rows.Begin();
    EXPECT_FALSE(rows.IsValid());
}
