// The ICC profile a JPEG file carries: the payloads of its APP2 markers that begin with
// "ICC_PROFILE\0", each followed by its sequence number (from 1) and the number of chunks,
// then a piece of the profile. A profile too large for one marker is spread over several,
// which may stand in any order; joined by sequence number they make the profile.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/types.h"

// One APP2 marker's payload, as the library saved it.
struct JpegMarkerPayload {
    const BYTE* data = nullptr;
    std::size_t size = 0;
};

enum class JpegIccChunks {
    None,    // no marker is an ICC chunk
    Whole,   // the chunks make one profile
    Broken,  // chunks there, but one is missing, given twice, numbered 0 or past the count,
             // the counts disagree, or all of them together hold nothing
};

// Joins the ICC chunks among `app2` into `profile` (Whole), or says why it cannot (profile
// left empty). Markers that are not ICC chunks are passed over.
JpegIccChunks JoinJpegIccChunks(std::span<const JpegMarkerPayload> app2, std::vector<BYTE>& profile);
