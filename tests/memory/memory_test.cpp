// Memory blocks, small ones from the heap and large ones mapped on their own: the size each
// block knows, zero-fill where asked (also when a freed block's pages serve the next one),
// stable data, one free per block, and the size guard.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/memory.h"
#include "support/process_memory.h"

namespace {

bool AllZero(const void* data, std::size_t bytes) {
    const auto* at = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < bytes; ++i)
        if (at[i] != 0) return false;
    return true;
}

struct SizeCase {
    const char* name;
    std::size_t bytes;
};

// Below, at and above the size from which blocks are mapped, and one not a whole number of
// huge pages.
const SizeCase kSizes[] = {
    {"small", 4096},
    {"just below large", kLargeBlockBytes - 1},
    {"large", kLargeBlockBytes},
    {"large and odd", 3 * kLargeBlockBytes + 12345},
};

TEST(MemoryBlocks, SizeZeroFillAndBoundsForEverySize) {
    for (const SizeCase& c : kSizes) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, c.bytes);
        ASSERT_NE(block, nullptr) << c.name;
        auto* data = static_cast<unsigned char*>(GlobalLock(block));
        EXPECT_EQ(GlobalSize(block), c.bytes) << c.name;
        EXPECT_EQ(GlobalHandle(data), block) << c.name;
        EXPECT_TRUE(AllZero(data, c.bytes)) << c.name;
        EXPECT_EQ(BlockBytesFrom(data), c.bytes) << c.name;
        EXPECT_EQ(BlockBytesFrom(data + c.bytes - 1), std::size_t{1}) << c.name;
        EXPECT_FALSE(BlockBytesFrom(data + c.bytes).has_value()) << c.name;
        data[0] = 1;
        data[c.bytes - 1] = 2;
        EXPECT_EQ(GlobalLock(block), data) << c.name;  // stable
        EXPECT_EQ(GlobalFree(block), nullptr) << c.name;
        EXPECT_EQ(GlobalHandle(data), nullptr) << c.name;
        EXPECT_FALSE(BlockBytesFrom(data).has_value()) << c.name;
    }
}

// A large block freed and a new one of the same size asked for: the new one may take the old
// one's pages, and must come zeroed all the same.
TEST(MemoryBlocks, ReusedLargeBlockComesZeroed) {
    const std::size_t bytes = 2 * kLargeBlockBytes + 100;
    for (int round = 0; round < 4; ++round) {
        HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, bytes);
        ASSERT_NE(block, nullptr);
        auto* data = static_cast<unsigned char*>(GlobalLock(block));
        ASSERT_TRUE(AllZero(data, bytes)) << "round " << round;
        std::memset(data, 0xA5, bytes);
        GlobalFree(block);
    }
    // Without the zero-fill flag a block is only required to be usable.
    HGLOBAL plain = GlobalAlloc(GMEM_FIXED, bytes);
    ASSERT_NE(plain, nullptr);
    std::memset(GlobalLock(plain), 1, bytes);
    GlobalFree(plain);
}

// Several large blocks alive at once never share memory, whatever was freed before.
TEST(MemoryBlocks, LiveLargeBlocksAreDistinct) {
    const std::size_t bytes = kLargeBlockBytes + 1;
    std::vector<HGLOBAL> blocks;
    for (int i = 0; i < 3; ++i) GlobalFree(GlobalAlloc(GMEM_ZEROINIT, bytes));
    for (int i = 0; i < 5; ++i) {
        HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, bytes);
        ASSERT_NE(block, nullptr);
        std::memset(GlobalLock(block), i + 1, bytes);
        blocks.push_back(block);
    }
    for (int i = 0; i < 5; ++i) {
        const auto* data = static_cast<const unsigned char*>(GlobalLock(blocks[static_cast<std::size_t>(i)]));
        EXPECT_EQ(data[0], i + 1);
        EXPECT_EQ(data[bytes - 1], i + 1);
    }
    for (HGLOBAL block : blocks) EXPECT_EQ(GlobalFree(block), nullptr);
}

// A pointer that is no longer the start of a live block is refused, not freed again.
TEST(MemoryBlocks, FreedOnce) {
    for (const SizeCase& c : kSizes) {
        void* data = LocalAlloc(LMEM_FIXED, c.bytes);
        ASSERT_NE(data, nullptr) << c.name;
        EXPECT_EQ(LocalFree(data), nullptr) << c.name;
        EXPECT_EQ(LocalFree(data), data) << c.name;  // the second free is refused
        // A fresh block of the same size is unaffected by the refused free.
        void* again = LocalAlloc(LMEM_FIXED, c.bytes);
        ASSERT_NE(again, nullptr) << c.name;
        EXPECT_TRUE(AllZero(again, c.bytes)) << c.name;
        EXPECT_EQ(LocalFree(again), nullptr) << c.name;
    }
}


// Freed pages may be kept for the next picture of the same size, but not a huge picture's.
TEST(MemoryBlocks, AHugeFreedBlockGoesBackToTheSystem) {
    const long long before = MappedMiB();
    HGLOBAL huge = GlobalAlloc(GMEM_ZEROINIT, std::size_t{600} << 20);
    ASSERT_NE(huge, nullptr);
    EXPECT_GT(MappedMiB(), before + 500);
    GlobalFree(huge);
    EXPECT_LT(MappedMiB(), before + 100);
}

TEST(MemoryBlocks, GrowingKeepsTheContentAndZeroesTheRest) {
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, 64);
    ASSERT_NE(block, nullptr);
    std::memset(GlobalLock(block), 7, 64);
    const std::size_t large = kLargeBlockBytes * 2;
    HGLOBAL grown = GlobalReAlloc(block, large, GMEM_ZEROINIT);
    ASSERT_NE(grown, nullptr);
    const auto* data = static_cast<const unsigned char*>(GlobalLock(grown));
    EXPECT_EQ(GlobalSize(grown), large);
    EXPECT_EQ(data[0], 7);
    EXPECT_EQ(data[63], 7);
    EXPECT_TRUE(AllZero(data + 64, large - 64));
    GlobalFree(grown);
}

TEST(MemoryBlocks, SizeGuard) {
    EXPECT_EQ(GlobalAlloc(GMEM_ZEROINIT, kMaxBlockBytes + 1), nullptr);
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, ~std::size_t{0}), nullptr);
    HGLOBAL small = GlobalAlloc(GMEM_ZEROINIT, 16);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(GlobalReAlloc(small, kMaxBlockBytes + 1, GMEM_ZEROINIT), nullptr);
    EXPECT_EQ(GlobalSize(small), 16u);  // the refused resize left the block as it was
    GlobalFree(small);
    std::size_t out = 0;
    EXPECT_FALSE(CheckedMul(kMaxBlockBytes, 2, out));
    EXPECT_FALSE(CheckedAdd(kMaxBlockBytes, 1, out));
    EXPECT_TRUE(CheckedAdd(kMaxBlockBytes - 1, 1, out));
    EXPECT_EQ(out, kMaxBlockBytes);
}

// The advice only changes how a buffer is paged in: any range, aligned or not, is accepted
// and the buffer keeps its content.
TEST(MemoryBlocks, HugePageAdviceLeavesBuffersAlone) {
    std::vector<unsigned char> buffer(3 * kLargeBlockBytes + 17, 9);
    AdviseHugePages(buffer.data() + 1, buffer.size() - 1);
    AdviseHugePages(buffer.data(), 10);
    AdviseHugePages(nullptr, 0);
    for (unsigned char byte : buffer) ASSERT_EQ(byte, 9);
}

// Discarding gives back only whole huge pages inside the range: they read as zero, and every
// byte outside them keeps its content.
TEST(MemoryBlocks, DiscardedHugePagesReadAsZeroAndNothingElseChanges) {
    constexpr std::size_t kHuge = std::size_t{2} << 20;
    const std::size_t bytes = 5 * kHuge + 12345;
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, bytes);
    ASSERT_NE(block, nullptr);
    auto* data = static_cast<unsigned char*>(GlobalLock(block));
    std::memset(data, 0xAB, bytes);
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // From inside the first huge page to inside the fourth: the second and third go.
    const std::size_t from = kHuge - (start % kHuge) / 2;
    const std::size_t to = 3 * kHuge + kHuge / 2;
    DiscardHugePages(data + from, to - from);
    DiscardHugePages(nullptr, 0);
    for (std::size_t i = 0; i < bytes; ++i) {
        const std::uintptr_t address = start + i;
        const bool gone = address >= ((start + from + kHuge - 1) & ~(kHuge - 1)) && address < ((start + to) & ~(kHuge - 1));
        ASSERT_EQ(data[i], gone ? 0 : 0xAB) << i;
    }
    GlobalFree(block);
}

}  // namespace
