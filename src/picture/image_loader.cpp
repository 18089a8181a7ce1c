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
    : m_resultReady(std::move(resultReady)), m_worker([this] { WorkerLoop(); }) {}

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
    for (const Slot* slot : {&m_shown, &m_ahead}) {
        const bool reading = slot->state == SlotState::Reading;
        assert(reading == (slot->readId != 0));
        assert(reading == (slot->cancel != nullptr));
        // A slot's read is the worker's and is never one that was cancelled.
        assert(!reading || (slot->readId == m_readInProgress && !slot->cancel->IsCancelled()));
        assert(slot->state == SlotState::Done || !slot->picture);
        assert(slot->state != SlotState::Empty || slot->request == Request{});
    }
    // One worker: one read at a time, and a read ahead only while nothing waits to be shown.
    assert(!(m_shown.state == SlotState::Reading && m_ahead.state == SlotState::Reading));
    assert(m_ahead.state != SlotState::Reading || m_shown.state == SlotState::Empty);
    assert(!m_stopping || (m_shown.state == SlotState::Empty && m_ahead.state == SlotState::Empty));
#endif
}

bool CImageLoader::HasWorkLocked() const {
    // A read ahead waits while a shown picture is being asked for, read or not yet taken.
    return m_shown.state == SlotState::Queued ||
           (m_ahead.state == SlotState::Queued && m_shown.state == SlotState::Empty);
}

BOOL CImageLoader::Show(const std::string& path, int type) {
    Slot dropped[2];  // deleted once the lock is released
    BOOL ready = FALSE;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) return FALSE;
        const Request wanted{path, type};
        if (m_ahead.state == SlotState::Done && m_ahead.request == wanted && m_ahead.stamp == StampOf(path)) {
            // Read ahead and unchanged since: shown at once.
            dropped[0] = EmptySlotLocked(m_shown);
            m_shown = std::move(m_ahead);
            m_ahead = Slot{};
            ready = TRUE;
        } else if (m_shown.state == SlotState::Reading && m_shown.request == wanted) {
            dropped[0] = EmptySlotLocked(m_ahead);  // this very picture is being read: it goes on
        } else if (m_ahead.state == SlotState::Reading && m_ahead.request == wanted) {
            // Half-way read ahead: the read goes on, for the pane now.
            dropped[0] = EmptySlotLocked(m_shown);
            m_shown = std::move(m_ahead);
            m_ahead = Slot{};
        } else {
            dropped[0] = EmptySlotLocked(m_shown);
            dropped[1] = EmptySlotLocked(m_ahead);
            m_shown.state = SlotState::Queued;
            m_shown.request = wanted;
        }
        CheckSlotsLocked();
    }
    m_wake.notify_all();
    return ready;
}

void CImageLoader::ReadAhead(const std::string& path, int type) {
    Slot dropped;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) return;
        const Request wanted{path, type};
        const bool none = type == IMAGE_NONE;
        if (!none && m_ahead.state != SlotState::Empty && m_ahead.request == wanted) return;
        const bool shownUnread = m_shown.state == SlotState::Queued || m_shown.state == SlotState::Reading;
        if (!none && shownUnread && m_shown.request == wanted) return;  // being read for the pane
        dropped = EmptySlotLocked(m_ahead);
        if (!none) {
            m_ahead.state = SlotState::Queued;
            m_ahead.request = wanted;
        }
        CheckSlotsLocked();
    }
    m_wake.notify_all();
}

void CImageLoader::CancelAll() {
    Slot dropped[2];
    std::lock_guard lock(m_mutex);
    dropped[0] = EmptySlotLocked(m_shown);
    dropped[1] = EmptySlotLocked(m_ahead);
    CheckSlotsLocked();
}

BOOL CImageLoader::TakeResult(std::unique_ptr<CImage>& picture, ReadResult* result) {
    {
        std::lock_guard lock(m_mutex);
        if (m_shown.state != SlotState::Done) return FALSE;
        picture = std::move(m_shown.picture);
        if (result) *result = m_shown.result;
        m_shown = Slot{};
        CheckSlotsLocked();
    }
    m_wake.notify_all();  // a read ahead may begin now
    return TRUE;
}

BOOL CImageLoader::IsPending() const {
    std::lock_guard lock(m_mutex);
    return m_shown.state != SlotState::Empty ? TRUE : FALSE;
}

BOOL CImageLoader::HasReadAhead(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    return m_ahead.state == SlotState::Done && m_ahead.request.path == path ? TRUE : FALSE;
}

void CImageLoader::Shutdown() {
    Slot dropped[2];
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        dropped[0] = EmptySlotLocked(m_shown);
        dropped[1] = EmptySlotLocked(m_ahead);
        CheckSlotsLocked();
    }
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
}

void CImageLoader::WorkerLoop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || HasWorkLocked(); });
        if (m_stopping) return;
        Slot& slot = m_shown.state == SlotState::Queued ? m_shown : m_ahead;
        slot.state = SlotState::Reading;
        slot.readId = ++m_lastReadId;
        slot.cancel = std::make_shared<CCancelFlag>();
        m_readInProgress = slot.readId;
        CheckSlotsLocked();
        const Request request = slot.request;
        const std::uint64_t readId = slot.readId;
        const std::shared_ptr<CCancelFlag> cancel = slot.cancel;
        lock.unlock();

        const FileStamp stamp = StampOf(request.path);
        auto picture = std::make_unique<CImage>(request.path, request.type, cancel.get());
        const ReadResult result = picture->GetReadResult();
        if (!picture->HasPixels()) picture.reset();

        lock.lock();
        m_readInProgress = 0;
        // The slot that wants the read now: it may have moved from read-ahead to shown meanwhile.
        Slot* owner = nullptr;
        for (Slot* candidate : {&m_shown, &m_ahead})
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
        if (owner == &m_shown && m_resultReady) {
            lock.unlock();
            m_resultReady();
            lock.lock();
        }
    }
}
