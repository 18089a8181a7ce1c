// Reads pictures on a worker thread for the image pane, so that the window never waits for a
// reader.
//
// Show asks for the picture the pane is to show next; every Show supersedes all older
// requests: a read in progress for another path is cancelled (it stops between rows) and its
// result dropped. ReadAhead reads the picture that will probably be asked for next (the slide
// show's next slide) while nothing else is to be read; a Show of that path takes it over,
// finished or half-way. At any time the loader holds at most one picture read ahead and one
// read in progress, besides the finished result waiting to be taken.
//
// Threads: Show, ReadAhead, CancelAll, TakeResult and Shutdown run on the owner's thread; the
// reading runs on the worker, which also deletes what it read in vain (a cancelled read).
// Pictures that a request drops are deleted on the owner's thread. `resultReady` is called on
// the worker whenever the result of the latest Show is ready to be taken; it must only post.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "image/cancel_flag.h"
#include "picture/image.h"

class CImageLoader {
public:
    explicit CImageLoader(std::function<void()> resultReady);
    // Cancels every read, waits for the worker and deletes every picture still held.
    ~CImageLoader();
    CImageLoader(const CImageLoader&) = delete;
    CImageLoader& operator=(const CImageLoader&) = delete;

    // Asks for the picture of `path` (a type the facade reads). TRUE when its result is
    // already there (a finished read-ahead): TakeResult gives it at once.
    BOOL Show(const std::string& path, int type);
    // Reads `path` ahead for a later Show; drops any other picture read ahead. IMAGE_NONE only
    // drops what was read ahead.
    void ReadAhead(const std::string& path, int type);
    // Drops every request, every picture read ahead and every waiting result.
    void CancelAll();
    // The result of the latest Show, once its read has ended: TRUE with `picture` set to the
    // picture (owned by the caller now), or to null when the read failed, and `result` (when
    // given) to how the read ended. FALSE while the read is still running, or when there is no
    // request.
    BOOL TakeResult(CImage*& picture, ReadResult* result = nullptr);
    // Whether a Show is still waiting for its result.
    BOOL IsPending() const;
    // Whether the picture of `path` has been read ahead and waits for its Show.
    BOOL HasReadAhead(const std::string& path) const;
    // Stops the worker for good (what the destructor does); later requests are ignored.
    void Shutdown();

private:
    struct Request {
        std::string path;
        int type = 0;
    };
    // A file's identity and state when its read began, so a changed file is read again.
    struct FileStamp {
        long long size = -1;
        long long modified = 0;
        unsigned long long inode = 0;
        bool operator==(const FileStamp&) const = default;
    };
    struct Finished {
        Request request;
        FileStamp stamp;
        std::unique_ptr<CImage> picture;  // null: the read failed
        ReadResult result = ReadResult::Failed;
    };
    // The read the worker is doing now.
    struct Running {
        Request request;
        bool forShow = false;  // a Show's read, or a read ahead
        std::shared_ptr<CCancelFlag> cancel;
    };

    static FileStamp StampOf(const std::string& path);
    void WorkerLoop();
    // Under the lock: cancels the running read unless it is for `keep`.
    void CancelRunningLocked(const std::string* keep);

    std::function<void()> m_resultReady;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    bool m_showPending = false;               // a Show is waiting for its result
    std::unique_ptr<Request> m_showRequest;   // a Show's read not begun yet
    std::unique_ptr<Request> m_aheadRequest;  // a read ahead not begun yet
    std::unique_ptr<Running> m_running;
    std::unique_ptr<Finished> m_showResult;   // ready for TakeResult
    std::unique_ptr<Finished> m_aheadResult;  // read ahead, waiting for its Show
    std::thread m_worker;
};
