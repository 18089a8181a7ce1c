// The slots' invariant (CheckSlotsLocked) is asserted in debug builds and in the sanitizer
// builds the tests run in.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#undef NDEBUG
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#undef NDEBUG
#endif
#endif

#include "picture/image_loader.h"

#include <cassert>

#include <sys/stat.h>

CImageLoader::CImageLoader(std::function<void()> resultReady)
    : notifyResultReady(std::move(resultReady)), worker([this] { WorkerLoop(); }) {}

CImageLoader::~CImageLoader() { Shutdown(); }

CImageLoader::FileStamp CImageLoader::StampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return FileStamp{};
    return FileStamp{static_cast<long long>(info.st_size),
                     static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec,
                     static_cast<unsigned long long>(info.st_ino)};
}

CImageLoader::Slot CImageLoader::EmptySlotLocked(Slot& slot) {
    if (slot.state == SlotState::Reading) slot.cancel->Cancel();
    Slot held = std::move(slot);
    slot = Slot{};
    return held;
}

void CImageLoader::CheckSlotsLocked() const {
#ifndef NDEBUG
    for (const Slot* slot : {&shown, &ahead}) {
        const bool reading = slot->state == SlotState::Reading;
        assert(reading == (slot->readId != 0));
        assert(reading == (slot->cancel != nullptr));
        // A slot's read is the worker's and is never one that was cancelled.
        assert(!reading || (slot->readId == readInProgress && !slot->cancel->IsCancelled()));
        assert(slot->state == SlotState::Done || !slot->picture);
        assert(slot->state != SlotState::Empty || slot->request == Request{});
    }
    // One worker: one read at a time, and a read ahead only while nothing waits to be shown.
    assert(!(shown.state == SlotState::Reading && ahead.state == SlotState::Reading));
    assert(ahead.state != SlotState::Reading || shown.state == SlotState::Empty);
    assert(!stopping || (shown.state == SlotState::Empty && ahead.state == SlotState::Empty));
#endif
}

bool CImageLoader::HasWorkLocked() const {
    // A read ahead waits while a shown picture is being asked for, read or not yet taken.
    return shown.state == SlotState::Queued ||
           (ahead.state == SlotState::Queued && shown.state == SlotState::Empty);
}

BOOL CImageLoader::Show(const std::string& path, int type, const ReadOptions& options) {
    Slot dropped[2];  // deleted once the lock is released
    BOOL ready = FALSE;
    {
        std::lock_guard lock(slotsMutex);
        if (stopping) return FALSE;
        const Request wanted{path, type, options};
        if (ahead.state == SlotState::Done && ahead.request == wanted && ahead.stamp == StampOf(path)) {
            // Read ahead and unchanged since: shown at once.
            dropped[0] = EmptySlotLocked(shown);
            shown = std::move(ahead);
            ahead = Slot{};
            ready = TRUE;
        } else if (shown.state == SlotState::Reading && shown.request == wanted) {
            dropped[0] = EmptySlotLocked(ahead);  // this very picture is being read: it goes on
        } else if (ahead.state == SlotState::Reading && ahead.request == wanted) {
            // Half-way read ahead: the read goes on, for the pane now.
            dropped[0] = EmptySlotLocked(shown);
            shown = std::move(ahead);
            ahead = Slot{};
        } else {
            dropped[0] = EmptySlotLocked(shown);
            dropped[1] = EmptySlotLocked(ahead);
            shown.state = SlotState::Queued;
            shown.request = wanted;
        }
        CheckSlotsLocked();
    }
    wake.notify_all();
    return ready;
}

void CImageLoader::ReadAhead(const std::string& path, int type, const ReadOptions& options) {
    Slot dropped;
    {
        std::lock_guard lock(slotsMutex);
        if (stopping) return;
        const Request wanted{path, type, options};
        const bool none = type == IMAGE_NONE;
        if (!none && ahead.state != SlotState::Empty && ahead.request == wanted) return;
        const bool shownUnread = shown.state == SlotState::Queued || shown.state == SlotState::Reading;
        if (!none && shownUnread && shown.request == wanted) return;  // being read for the pane
        dropped = EmptySlotLocked(ahead);
        if (!none) {
            ahead.state = SlotState::Queued;
            ahead.request = wanted;
        }
        CheckSlotsLocked();
    }
    wake.notify_all();
}

void CImageLoader::CancelAll() {
    Slot dropped[2];
    std::lock_guard lock(slotsMutex);
    dropped[0] = EmptySlotLocked(shown);
    dropped[1] = EmptySlotLocked(ahead);
    CheckSlotsLocked();
}

BOOL CImageLoader::TakeResult(std::unique_ptr<CImage>& picture, ReadResult* result) {
    {
        std::lock_guard lock(slotsMutex);
        if (shown.state != SlotState::Done) return FALSE;
        picture = std::move(shown.picture);
        if (result) *result = shown.result;
        shown = Slot{};
        CheckSlotsLocked();
    }
    wake.notify_all();  // a read ahead may begin now
    return TRUE;
}

BOOL CImageLoader::IsPending() const {
    std::lock_guard lock(slotsMutex);
    return shown.state != SlotState::Empty ? TRUE : FALSE;
}

BOOL CImageLoader::HasReadAhead(const std::string& path) const {
    std::lock_guard lock(slotsMutex);
    return ahead.state == SlotState::Done && ahead.request.path == path ? TRUE : FALSE;
}

void CImageLoader::Shutdown() {
    Slot dropped[2];
    {
        std::lock_guard lock(slotsMutex);
        stopping = true;
        dropped[0] = EmptySlotLocked(shown);
        dropped[1] = EmptySlotLocked(ahead);
        CheckSlotsLocked();
    }
    wake.notify_all();
    if (worker.joinable()) worker.join();
}

void CImageLoader::WorkerLoop() {
    std::unique_lock lock(slotsMutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || HasWorkLocked(); });
        if (stopping) return;
        Slot& slot = shown.state == SlotState::Queued ? shown : ahead;
        slot.state = SlotState::Reading;
        slot.readId = ++lastReadId;
        slot.cancel = std::make_shared<CCancelFlag>();
        readInProgress = slot.readId;
        CheckSlotsLocked();
        const Request request = slot.request;
        const std::uint64_t readId = slot.readId;
        const std::shared_ptr<CCancelFlag> cancel = slot.cancel;
        lock.unlock();

        const FileStamp stamp = StampOf(request.path);
        auto picture = std::make_unique<CImage>(request.path, request.type, cancel.get(), request.options);
        const ReadResult result = picture->GetReadResult();
        if (!picture->HasPixels()) picture.reset();

        lock.lock();
        readInProgress = 0;
        // The slot that wants the read now: it may have moved from read-ahead to shown meanwhile.
        Slot* owner = nullptr;
        for (Slot* candidate : {&shown, &ahead})
            if (candidate->state == SlotState::Reading && candidate->readId == readId) owner = candidate;
        if (!owner) {
            // Cancelled: read in vain, its memory goes back at once.
            CheckSlotsLocked();
            lock.unlock();
            picture.reset();
            lock.lock();
            continue;
        }
        owner->state = SlotState::Done;
        owner->readId = 0;
        owner->cancel.reset();
        owner->stamp = stamp;
        owner->picture = std::move(picture);
        owner->result = result;
        CheckSlotsLocked();
        if (owner == &shown && notifyResultReady) {
            lock.unlock();
            notifyResultReady();
            lock.lock();
        }
    }
}
