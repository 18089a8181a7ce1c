// Watches the largest single heap allocation made while a piece of code runs, through the
// AddressSanitizer allocator hooks. Without the sanitizer the watch is unavailable and the
// tests that need it skip that check.
#pragma once

#include <atomic>
#include <cstddef>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                         void (*freeHook)(const volatile void*))
    __attribute__((weak));

class AllocationWatch {
public:
    static bool Available() { return &__sanitizer_install_malloc_and_free_hooks != nullptr; }

    AllocationWatch() {
        // The sanitizer keeps only a few hooks: install ours once, switch it on and off.
        static const bool installed = Available() && __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree);
        (void)installed;
        State().largest = 0;
        State().active = true;
    }
    ~AllocationWatch() { State().active = false; }
    std::size_t LargestAllocation() const { return State().largest; }

private:
    struct Shared {
        std::atomic<bool> active{false};
        std::atomic<std::size_t> largest{0};
    };
    static Shared& State() {
        static Shared shared;
        return shared;
    }
    static void OnMalloc(const volatile void*, std::size_t size) {
        if (!State().active) return;
        std::size_t seen = State().largest.load();
        while (size > seen && !State().largest.compare_exchange_weak(seen, size)) {
        }
    }
    static void OnFree(const volatile void*) {}
};
