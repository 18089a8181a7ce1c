#include "platform/kernel/memory.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

// Every live block is registered by its data address, so that a pointer can be mapped back
// to its block (GlobalHandle) and any address inside a block to the bytes left in it.
struct MemoryBlock {
    unsigned char* data;
    std::size_t size;
};

namespace {

std::mutex& RegistryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<const unsigned char*, MemoryBlock*>& Registry() {
    static std::map<const unsigned char*, MemoryBlock*> blocks;
    return blocks;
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
    void* data = (flags & GMEM_ZEROINIT) ? std::calloc(reserved, 1) : std::malloc(reserved);
    if (!data) return nullptr;
    auto* block = new (std::nothrow) MemoryBlock{static_cast<unsigned char*>(data), bytes};
    if (!block) {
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
    // A zero-initialised block comes zeroed from the allocator, untouched: a large tail that
    // is never written costs no memory and no time.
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
