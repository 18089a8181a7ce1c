// How a read of a picture file ended: one answer for every reader. Each reader records it as
// it goes; the facade keeps it, and the image pane and the render tool go by it. The BOOL that
// Read returns stays what it always was (a GIF without an image still reads TRUE, a PNG cut in
// its pixel data FALSE); this says what the BOOL cannot.
#pragma once

#include "platform/types.h"

enum class ReadResult {
    Read,       // the whole picture was read
    Partial,    // the file is cut or damaged after its picture was made: the rows stored
                // before the damage are kept and shown, the rest stays zero
    Failed,     // no picture: the file cannot be opened, is not one the reader shows, or is
                // damaged before any row was stored
    TooLarge,   // the picture's size was read, but its pixels do not fit in memory
    Cancelled,  // the read was stopped on request; nothing of it is kept
    NoReader,   // the type code names no reader (the facade's own answer)
};

// TRUE for the results that leave a picture to show.
inline BOOL ShowsPicture(ReadResult result) {
    return result == ReadResult::Read || result == ReadResult::Partial ? TRUE : FALSE;
}

// One word for each result, for summaries and logs.
inline const char* ReadResultName(ReadResult result) {
    switch (result) {
    case ReadResult::Read: return "read";
    case ReadResult::Partial: return "partial";
    case ReadResult::Failed: return "failed";
    case ReadResult::TooLarge: return "too-large";
    case ReadResult::Cancelled: return "cancelled";
    case ReadResult::NoReader: return "no-reader";
    }
    return "failed";
}
