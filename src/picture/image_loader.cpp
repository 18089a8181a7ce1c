#include "picture/image_loader.h"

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

void CImageLoader::CancelRunningLocked(const std::string* keep) {
    if (!m_running || (keep && m_running->request.path == *keep)) return;
    m_running->cancel->Cancel();
}

BOOL CImageLoader::Show(const std::string& path, int type) {
    std::unique_ptr<Finished> olderResult;
    std::unique_ptr<Finished> otherAhead;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) return FALSE;
        m_showPending = true;
        olderResult = std::move(m_showResult);
        m_showRequest.reset();
        m_aheadRequest.reset();
        if (m_aheadResult && m_aheadResult->request.path == path && m_aheadResult->request.type == type &&
            m_aheadResult->stamp == StampOf(path)) {
            // Read ahead and unchanged since: shown at once.
            m_showResult = std::move(m_aheadResult);
            CancelRunningLocked(nullptr);
            return TRUE;
        }
        otherAhead = std::move(m_aheadResult);
        if (m_running && m_running->request.path == path && m_running->request.type == type) {
            m_running->forShow = true;  // the read under way is this very picture: it goes on
        } else {
            CancelRunningLocked(nullptr);
            m_showRequest = std::make_unique<Request>(Request{path, type});
        }
    }
    m_wake.notify_all();
    return FALSE;
}

void CImageLoader::ReadAhead(const std::string& path, int type) {
    std::unique_ptr<Finished> otherAhead;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) return;
        const bool none = type == IMAGE_NONE;
        if (!none && m_aheadResult && m_aheadResult->request.path == path && m_aheadResult->request.type == type)
            return;
        if (!none && m_running && m_running->request.path == path && m_running->request.type == type) return;
        otherAhead = std::move(m_aheadResult);
        m_aheadRequest.reset();
        if (m_running && !m_running->forShow) m_running->cancel->Cancel();  // read ahead in vain
        if (!none) m_aheadRequest = std::make_unique<Request>(Request{path, type});
    }
    m_wake.notify_all();
}

void CImageLoader::CancelAll() {
    std::unique_ptr<Finished> showResult;
    std::unique_ptr<Finished> aheadResult;
    {
        std::lock_guard lock(m_mutex);
        m_showPending = false;
        m_showRequest.reset();
        m_aheadRequest.reset();
        showResult = std::move(m_showResult);
        aheadResult = std::move(m_aheadResult);
        CancelRunningLocked(nullptr);
    }
}

BOOL CImageLoader::TakeResult(CImage*& picture, ReadResult* result) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_showResult) return FALSE;
        picture = m_showResult->picture.release();
        if (result) *result = m_showResult->result;
        m_showResult.reset();
        m_showPending = false;
    }
    m_wake.notify_all();  // a read ahead may begin now
    return TRUE;
}

BOOL CImageLoader::IsPending() const {
    std::lock_guard lock(m_mutex);
    return m_showPending ? TRUE : FALSE;
}

BOOL CImageLoader::HasReadAhead(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    return m_aheadResult && m_aheadResult->request.path == path ? TRUE : FALSE;
}

void CImageLoader::Shutdown() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_showPending = false;
        CancelRunningLocked(nullptr);
    }
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
    std::lock_guard lock(m_mutex);
    m_showRequest.reset();
    m_aheadRequest.reset();
    m_showResult.reset();
    m_aheadResult.reset();
}

void CImageLoader::WorkerLoop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        // A read ahead waits while a shown result is not taken yet: never more than one
        // picture read ahead and one in progress besides it.
        m_wake.wait(lock, [this] { return m_stopping || m_showRequest || (m_aheadRequest && !m_showResult); });
        if (m_stopping) return;
        m_running = std::make_unique<Running>();
        if (m_showRequest) {
            m_running->request = std::move(*m_showRequest);
            m_running->forShow = true;
            m_showRequest.reset();
        } else {
            m_running->request = std::move(*m_aheadRequest);
            m_aheadRequest.reset();
        }
        m_running->cancel = std::make_shared<CCancelFlag>();
        const Request request = m_running->request;
        const std::shared_ptr<CCancelFlag> cancel = m_running->cancel;
        lock.unlock();

        auto finished = std::make_unique<Finished>();
        finished->request = request;
        finished->stamp = StampOf(request.path);
        finished->picture = std::make_unique<CImage>(request.path, request.type, cancel.get());
        finished->result = finished->picture->GetReadResult();
        if (!finished->picture->HasPixels()) finished->picture.reset();

        lock.lock();
        const bool forShow = m_running->forShow;
        m_running.reset();
        if (cancel->IsCancelled()) {
            lock.unlock();
            finished.reset();  // read in vain: its memory goes back at once
            lock.lock();
        } else if (forShow) {
            m_showResult = std::move(finished);
            lock.unlock();
            if (m_resultReady) m_resultReady();
            lock.lock();
        } else {
            m_aheadResult = std::move(finished);
        }
    }
}
