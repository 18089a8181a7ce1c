// The ICC chunks of a JPEG file's APP2 markers joined into one profile, by sequence number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/jpeg_icc.h"

namespace {

// An APP2 payload: the ICC signature, sequence number, count and the chunk's bytes.
std::vector<BYTE> Chunk(int sequence, int count, const std::string& bytes) {
    // The explicit length is needed because building the string from the literal alone would stop
    // at the NUL and give 11 bytes.
    const std::string signature("ICC_PROFILE", 12);  // with its NUL
    std::vector<BYTE> payload(signature.begin(), signature.end());
    // The casts keep the low eight bits, so both numbers must lie in 0 to 255. Neither is checked,
    // which lets the table build invalid headers such as sequence 0. The chunk's bytes start at
    // offset 14.
    payload.push_back(static_cast<BYTE>(sequence));
    payload.push_back(static_cast<BYTE>(count));
    payload.insert(payload.end(), bytes.begin(), bytes.end());
    return payload;
}

// A plain literal is converted only up to its first NUL, so a payload that must hold one needs a
// string of explicit length.
std::vector<BYTE> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

struct Case {
    const char* name;
    std::vector<std::vector<BYTE>> markers;
    JpegIccChunks expected;
    // Empty for None and Broken.
    std::string profile;  // when Whole
};

TEST(JpegIccChunksTest, ChunksJoinInSequenceOrderOrNotAtAll) {
    // None means that no payload has a full 14-byte header; Broken means that such headers exist
    // but do not make a profile. One empty chunk is accepted beside a filled one, but a complete
    // set totalling zero bytes is Broken.
    const Case cases[] = {
        {"no markers", {}, JpegIccChunks::None, ""},
        {"other APP2 data only", {Bytes("MPF\0something"), Bytes("ICC_PROF")}, JpegIccChunks::None, ""},
        {"one chunk", {Chunk(1, 1, "whole")}, JpegIccChunks::Whole, "whole"},
        {"in order", {Chunk(1, 3, "ab"), Chunk(2, 3, "cd"), Chunk(3, 3, "ef")}, JpegIccChunks::Whole, "abcdef"},
        {"backwards, among other markers",
         {Chunk(3, 3, "ef"), Bytes("MPF\0"), Chunk(2, 3, "cd"), Chunk(1, 3, "ab")},
         JpegIccChunks::Whole,
         "abcdef"},
        {"an empty chunk", {Chunk(1, 2, "ab"), Chunk(2, 2, "")}, JpegIccChunks::Whole, "ab"},
        {"chunks holding nothing", {Chunk(1, 2, ""), Chunk(2, 2, "")}, JpegIccChunks::Broken, ""},
        {"one missing", {Chunk(1, 3, "ab"), Chunk(3, 3, "ef")}, JpegIccChunks::Broken, ""},
        {"one twice", {Chunk(1, 2, "ab"), Chunk(1, 2, "ab"), Chunk(2, 2, "cd")}, JpegIccChunks::Broken, ""},
        {"counts disagree", {Chunk(1, 2, "ab"), Chunk(2, 3, "cd")}, JpegIccChunks::Broken, ""},
        {"numbered 0", {Chunk(0, 1, "ab")}, JpegIccChunks::Broken, ""},
        {"numbered past the count", {Chunk(1, 1, "ab"), Chunk(2, 1, "cd")}, JpegIccChunks::Broken, ""},
        {"a count of 0", {Chunk(1, 0, "ab")}, JpegIccChunks::Broken, ""},
        {"header without sequence and count", {Bytes(std::string("ICC_PROFILE", 12))}, JpegIccChunks::None, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<JpegMarkerPayload> payloads;
        // Bound by reference so that data() points into c.markers, not into a copy destroyed after
        // each pass.
        for (const auto& marker : c.markers) payloads.push_back({marker.data(), marker.size()});
        // The leftover byte shows whether old output is discarded: appending would give "xwhole",
        // and returning early on None or Broken would leave "x".
        std::vector<BYTE> profile{'x'};
        EXPECT_EQ(JoinJpegIccChunks(payloads, profile), c.expected);
        EXPECT_EQ(std::string(profile.begin(), profile.end()), c.profile);
    }
}

// Sequence numbers start at 1 and fill one byte, so 255 is the limit.
TEST(JpegIccChunksTest, TheMostChunksAMarkerNumberingAllows) {
    std::vector<std::vector<BYTE>> markers;
    std::string expected;
    // Each chunk's single byte equals its sequence number and the markers run backwards, so a
    // misplaced chunk changes the result.
    for (int sequence = 255; sequence >= 1; --sequence) markers.push_back(Chunk(sequence, 255, std::string(1, static_cast<char>(sequence))));
    for (int sequence = 1; sequence <= 255; ++sequence) expected += static_cast<char>(sequence);
    std::vector<JpegMarkerPayload> payloads;
    for (const auto& marker : markers) payloads.push_back({marker.data(), marker.size()});
    std::vector<BYTE> profile;
    ASSERT_EQ(JoinJpegIccChunks(payloads, profile), JpegIccChunks::Whole);
    EXPECT_EQ(std::string(profile.begin(), profile.end()), expected);
}

}  // namespace
