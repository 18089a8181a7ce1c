#include "platform/kernel/memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <vector>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define QUILL_POISON(address, bytes) ASAN_POISON_MEMORY_REGION(address, bytes)
#define QUILL_UNPOISON(address, bytes) ASAN_UNPOISON_MEMORY_REGION(address, bytes)
#else
#define QUILL_POISON(address, bytes) ((void)(address), (void)(bytes))
#define QUILL_UNPOISON(address, bytes) ((void)(address), (void)(bytes))
#endif

// Every live block is registered by its data address, so that a pointer can be mapped back
// to its block (GlobalHandle) and any address inside a block to the bytes left in it.
// Large blocks (a picture's pixels) live in a mapping of their own, `mapped` bytes long.
struct MemoryBlock {
    unsigned char* data;
    std::size_t size;
    std::size_t mapped;  // 0 for a block from the C library's heap
};

namespace {

// A fresh page costs a fault on its first touch; a picture of 24 megapixels is tens of
// thousands of them. Large blocks are therefore mapped on 2 MiB boundaries and asked for
// transparent huge pages, which fault in 2 MiB at a time. Such a mapping comes zero-filled.
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// A freed mapping is kept for the next block of the same mapped size (the next picture of the
// same size replaces this one, off the same pages). At most this many are kept, holding at
// most kMaxSpareBytes together: a huge picture's memory goes back to the system when freed.
constexpr std::size_t kSpareMappings = 2;
constexpr std::size_t kMaxSpareBytes = std::size_t{256} << 20;

std::mutex& RegistryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<const unsigned char*, MemoryBlock*>& Registry() {
    static std::map<const unsigned char*, MemoryBlock*> blocks;
    return blocks;
}

struct SpareMapping {
    unsigned char* data;
    std::size_t mapped;
};

// Oldest first. Guarded by the registry's mutex.
std::vector<SpareMapping>& Spares() {
    static std::vector<SpareMapping> spares;
    return spares;
}

std::size_t RoundUpToHugePages(std::size_t bytes) { return (bytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1); }

// A new mapping of `mapped` bytes (a multiple of kHugePageBytes) starting on a 2 MiB boundary.
unsigned char* MapHugePages(std::size_t mapped) {
    const std::size_t reserved = mapped + kHugePageBytes;
    void* start = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED) return nullptr;
    const auto base = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t aligned = (base + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    // Give back the unaligned head and the tail beyond the mapping.
    if (aligned > base) ::munmap(start, aligned - base);
    const std::size_t tail = reserved - (aligned - base) - mapped;
    if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + mapped), tail);
    auto* data = reinterpret_cast<unsigned char*>(aligned);
    ::madvise(data, mapped, MADV_HUGEPAGE);  // a hint: without it the block is the same, only slower
    return data;
}

// A mapping for a block of `bytes`: a spare one of the same size (zeroed when asked) or a
// new one (zero-filled by the system).
unsigned char* TakeMapping(std::size_t bytes, std::size_t mapped, bool zeroFill) {
    unsigned char* data = nullptr;
    {
        std::lock_guard lock(RegistryMutex());
        auto& spares = Spares();
        for (auto spare = spares.rbegin(); spare != spares.rend(); ++spare) {
            if (spare->mapped != mapped) continue;
            data = spare->data;
            spares.erase(std::next(spare).base());
            break;
        }
    }
    if (!data) return MapHugePages(mapped);
    QUILL_UNPOISON(data, bytes);
    if (zeroFill) std::memset(data, 0, bytes);
    return data;
}

void Unmap(unsigned char* data, std::size_t mapped) {
    QUILL_UNPOISON(data, mapped);  // the addresses may serve someone else next
    ::munmap(data, mapped);
}

// Keeps a freed mapping as a spare (the oldest spares go when there are too many or they hold
// too much); one larger than the spares may hold goes back to the system at once.
void ReturnMapping(unsigned char* data, std::size_t mapped) {
    if (mapped > kMaxSpareBytes) {
        Unmap(data, mapped);
        return;
    }
    QUILL_POISON(data, mapped);  // nothing may touch a freed block
    std::vector<SpareMapping> dropped;
    {
        std::lock_guard lock(RegistryMutex());
        auto& spares = Spares();
        spares.push_back({data, mapped});
        std::size_t held = 0;
        for (const SpareMapping& spare : spares) held += spare.mapped;
        while (spares.size() > kSpareMappings || held > kMaxSpareBytes) {
            held -= spares.front().mapped;
            dropped.push_back(spares.front());
            spares.erase(spares.begin());
        }
    }
    for (const SpareMapping& spare : dropped) Unmap(spare.data, spare.mapped);
}

}  // namespace

bool CheckedMul(std::size_t a, std::size_t b, std::size_t& out) {
    std::size_t product = 0;
    if (__builtin_mul_overflow(a, b, &product) || product > kMaxBlockBytes) return false;
    out = product;
    return true;
}

bool CheckedAdd(std::size_t a, std::size_t b, std::size_t& out) {
    std::size_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum) || sum > kMaxBlockBytes) return false;
    out = sum;
    return true;
}

std::optional<std::size_t> DibRowBytes(long long width, long long bitsPerPixel) {
    if (width < 0 || bitsPerPixel < 0) return std::nullopt;
    std::size_t bitCount = 0;
    if (!CheckedMul(static_cast<std::size_t>(width), static_cast<std::size_t>(bitsPerPixel), bitCount))
        return std::nullopt;
    std::size_t padded = 0;
    if (!CheckedAdd(bitCount, 31, padded)) return std::nullopt;
    return padded / 32 * 4;
}

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
    if (bytes > kMaxBlockBytes) return nullptr;
    const std::size_t reserved = bytes == 0 ? 1 : bytes;
    const bool zeroFill = (flags & GMEM_ZEROINIT) != 0;
    const std::size_t mapped = reserved >= kLargeBlockBytes ? RoundUpToHugePages(reserved) : 0;
    unsigned char* data = nullptr;
    if (mapped) {
        data = TakeMapping(reserved, mapped, zeroFill);
        // Past the block's end nothing may be read, though the mapping goes on.
        if (data) QUILL_POISON(data + reserved, mapped - reserved);
    } else {
        data = static_cast<unsigned char*>(zeroFill ? std::calloc(reserved, 1) : std::malloc(reserved));
    }
    if (!data) return nullptr;
    auto* block = new (std::nothrow) MemoryBlock{data, bytes, mapped};
    if (!block) {
        if (mapped)
            ReturnMapping(data, mapped);
        else
            std::free(data);
        return nullptr;
    }
    std::lock_guard lock(RegistryMutex());
    Registry()[block->data] = block;
    return block;
}

void* GlobalLock(HGLOBAL block) { return block ? block->data : nullptr; }

BOOL GlobalUnlock(HGLOBAL block) { return block ? TRUE : FALSE; }

HGLOBAL GlobalHandle(const void* data) {
    if (!data) return nullptr;
    std::lock_guard lock(RegistryMutex());
    auto found = Registry().find(static_cast<const unsigned char*>(data));
    return found == Registry().end() ? nullptr : found->second;
}

HGLOBAL GlobalReAlloc(HGLOBAL block, std::size_t bytes, UINT flags) {
    if (!block) return nullptr;
    HGLOBAL grown = GlobalAlloc(flags, bytes);
    if (!grown) return nullptr;
    // A zero-initialised block comes zeroed from the allocator (a fresh large one untouched: a
    // large tail that is never written costs no memory and no time).
    std::memcpy(grown->data, block->data, block->size < bytes ? block->size : bytes);
    GlobalFree(block);
    return grown;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    if (!block) return nullptr;
    {
        std::lock_guard lock(RegistryMutex());
        auto found = Registry().find(block->data);
        if (found == Registry().end() || found->second != block) return block;  // not ours: refuse
        Registry().erase(found);
    }
    if (block->mapped)
        ReturnMapping(block->data, block->mapped);
    else
        std::free(block->data);
    delete block;
    return nullptr;
}

std::size_t GlobalSize(HGLOBAL block) { return block ? block->size : 0; }

void* LocalAlloc(UINT flags, std::size_t bytes) {
    return GlobalLock(GlobalAlloc(flags | GMEM_ZEROINIT, bytes));
}

void* LocalFree(void* data) {
    HGLOBAL block = GlobalHandle(data);
    if (!block) return data;
    GlobalFree(block);
    return nullptr;
}

std::optional<std::size_t> BlockBytesFrom(const void* address) {
    if (!address) return std::nullopt;
    const auto* at = static_cast<const unsigned char*>(address);
    std::lock_guard lock(RegistryMutex());
    auto& blocks = Registry();
    auto after = blocks.upper_bound(at);
    if (after == blocks.begin()) return std::nullopt;
    const MemoryBlock* block = std::prev(after)->second;
    // Compare as integers: the address may belong to no block at all.
    const auto start = reinterpret_cast<std::uintptr_t>(block->data);
    const auto where = reinterpret_cast<std::uintptr_t>(at);
    if (where - start >= block->size) return std::nullopt;
    return block->size - (where - start);
}

void AdviseHugePages(void* data, std::size_t bytes) {
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const std::uintptr_t end = (start + bytes) & ~(kHugePageBytes - 1);
    if (!data || end <= first) return;
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

void DiscardHugePages(void* data, std::size_t bytes) {
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const std::uintptr_t end = (start + bytes) & ~(kHugePageBytes - 1);
    if (!data || end <= first) return;
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}
