// A request to stop a read early. Whoever started the read (the picture loader) sets it from
// any thread; the read polls it between rows and gives up: a cancelled read is a failed read.
#pragma once

#include <atomic>

#include "platform/types.h"

class CCancelFlag {
public:
    CCancelFlag() = default;
    CCancelFlag(const CCancelFlag&) = delete;
    CCancelFlag& operator=(const CCancelFlag&) = delete;

    void Cancel() { cancelled.store(true, std::memory_order_relaxed); }
    BOOL IsCancelled() const { return cancelled.load(std::memory_order_relaxed) ? TRUE : FALSE; }

private:
    // Relaxed is enough: the flag carries no data, the reader only has to see it soon.
    std::atomic<bool> cancelled{false};
};
