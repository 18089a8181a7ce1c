// Reads pictures on a worker thread for the image pane, so that the window never waits for a
// reader.
//
// The loader keeps two slots: the shown one (the picture the pane asked for last, with Show)
// and the read-ahead one (the picture that will probably be asked for next, the slide show's
// next slide, with ReadAhead). Each slot is empty, queued for the worker, being read, or done
// (its picture, or none for a failed read, waits to be taken). Every Show supersedes all older
// requests: a read no slot wants any more is cancelled (it stops between rows), left to run
// out on the worker and dropped; a cancelled read is never taken over. A Show of the picture
// being read ahead takes that read over, finished or half-way. A read ahead begins only while
// the shown slot is empty, so at most one picture is read ahead besides the one shown.
//
// Threads: Show, ReadAhead, CancelAll, TakeResult and Shutdown run on the owner's thread; the
// reading runs on the worker, which also deletes what it read in vain (a cancelled read).
// Pictures that a request drops are deleted on the owner's thread. `resultReady` is called on
// the worker whenever the result of the latest Show is ready to be taken; it must only post.
#pragma once

#include <condition_variable>
#include <cstdint>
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

    // Asks for the picture of `path` (a type the facade reads), read with `options`. TRUE when
    // its result is already there (a finished read-ahead with the same options): TakeResult
    // gives it at once.
    BOOL Show(const std::string& path, int type, const ReadOptions& options = {});
    // Reads `path` ahead for a later Show; drops any other picture read ahead. IMAGE_NONE only
    // drops what was read ahead.
    void ReadAhead(const std::string& path, int type, const ReadOptions& options = {});
    // Drops every request, every picture read ahead and every waiting result.
    void CancelAll();
    // The result of the latest Show, once its read has ended: TRUE with `picture` set to the
    // picture, or to null when the read failed, and `result` (when given) to how the read
    // ended. FALSE while the read is still running, or when there is no request.
    BOOL TakeResult(std::unique_ptr<CImage>& picture, ReadResult* result = nullptr);
    // Whether a Show is still waiting for its result to be taken.
    BOOL IsPending() const;
    // Whether the picture of `path` has been read ahead and waits for its Show.
    BOOL HasReadAhead(const std::string& path) const;
    // Stops the worker for good (what the destructor does); later requests are ignored.
    void Shutdown();

private:
    struct Request {
        std::string path;
        int type = 0;
        ReadOptions options;
        bool operator==(const Request&) const = default;
    };
    // A file's identity and state when its read began, so a changed file is read again.
    struct FileStamp {
        long long size = -1;
        long long modified = 0;
        unsigned long long inode = 0;
        bool operator==(const FileStamp&) const = default;
    };
    // The steps of a slot, in the order a read goes through them.
    enum class SlotState { Empty, Queued, Reading, Done };
    // One picture asked for. Only a slot in Reading has a read under way: `readId` names it
    // and `cancel` stops it. A read that no slot names any more has been cancelled.
    struct Slot {
        SlotState state = SlotState::Empty;
        Request request;                      // all but Empty
        std::uint64_t readId = 0;             // Reading
        std::shared_ptr<CCancelFlag> cancel;  // Reading
        FileStamp stamp;                      // Done: the file as its read began
        std::unique_ptr<CImage> picture;      // Done: null when the read failed
        ReadResult result = ReadResult::Failed;  // Done: how the read ended
    };

    static FileStamp StampOf(const std::string& path);
    void WorkerLoop();
    // Under the lock: empties `slot`, cancelling its read if one runs. What it held is handed
    // back, so that a picture is deleted after the lock is released.
    static Slot EmptySlotLocked(Slot& slot);
    // Under the lock, after every change of the slots: asserts their invariant (debug builds).
    void CheckSlotsLocked() const;
    // Whether the worker has a read to begin.
    bool HasWorkLocked() const;

    std::function<void()> notifyResultReady;
    mutable std::mutex slotsMutex;
    std::condition_variable wake;
    bool stopping = false;
    Slot shown;                       // the latest Show
    Slot ahead;                       // read ahead for a later Show
    std::uint64_t lastReadId = 0;     // the last read begun
    std::uint64_t readInProgress = 0; // the worker's read (a slot's, or a cancelled one); 0: idle
    std::thread worker;
};
