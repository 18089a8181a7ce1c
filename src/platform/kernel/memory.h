// Memory blocks: the program's global-memory service.
//
// A block knows its size, is zero-filled when asked, never moves once allocated (a resize
// makes a new block and copies), and is freed exactly once. One central guard applies to
// every request: no block is larger than kMaxBlockBytes, and size arithmetic that would
// overflow fails. A refused request behaves like a failed allocation (null), so every reader
// that allocates through here inherits the limit.
#pragma once

#include <cstddef>
#include <optional>

#include "platform/types.h"

// Largest block the program ever makes: 2 GiB.
constexpr std::size_t kMaxBlockBytes = std::size_t{1} << 31;

// Blocks of this size and more (a picture's pixels) are mapped on their own, in transparent
// huge pages where the system offers them; the mapping of a freed one is kept for the next
// block of the same size. Smaller blocks come from the C library's heap.
constexpr std::size_t kLargeBlockBytes = std::size_t{2} << 20;

struct MemoryBlock;
using HGLOBAL = MemoryBlock*;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT LMEM_FIXED = 0x0000;

// Allocates a block of `bytes` (at least one byte is reserved for a request of 0).
// Null when the request is over the guard or memory runs out.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
// The block's data; stable for the block's whole life. Null for a null handle.
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
// The block whose data starts at `data`, or null when `data` is not the start of a live block.
HGLOBAL GlobalHandle(const void* data);
// Resizes by making a new block with the old content (new bytes zeroed when GMEM_ZEROINIT is
// given) and freeing the old one. Null, with the old block untouched, when refused.
HGLOBAL GlobalReAlloc(HGLOBAL block, std::size_t bytes, UINT flags);
// Frees a block; returns null on success (as the platform call does).
HGLOBAL GlobalFree(HGLOBAL block);
std::size_t GlobalSize(HGLOBAL block);

// Local blocks are the same service under the names the palette code uses.
void* LocalAlloc(UINT flags, std::size_t bytes);
void* LocalFree(void* data);

// Bytes available from `address` to the end of the live block that contains it, or nothing
// when the address lies in no live block. Drawing code bounds every read with this.
std::optional<std::size_t> BlockBytesFrom(const void* address);

// Asks for transparent huge pages over the whole 2 MiB pages inside [data, data + bytes), a
// buffer not yet touched (a drawing surface from elsewhere). Only a hint: nothing changes
// but the cost of the first touch.
void AdviseHugePages(void* data, std::size_t bytes);

// Gives the memory of the whole 2 MiB pages inside [data, data + bytes) back to the system, for
// contents of a block that are no longer needed: they read as zero afterwards, and a later
// touch costs a fresh page.
void DiscardHugePages(void* data, std::size_t bytes);

// Checked size arithmetic, the one overflow idiom of the program: false on overflow or when
// the result is beyond kMaxBlockBytes.
bool CheckedMul(std::size_t a, std::size_t b, std::size_t& out);
bool CheckedAdd(std::size_t a, std::size_t b, std::size_t& out);

// Bytes of one DIB row: ((width * bitsPerPixel + 31) / 32) * 4, or nothing when the
// arguments are negative or the result overflows the guard.
std::optional<std::size_t> DibRowBytes(long long width, long long bitsPerPixel);
