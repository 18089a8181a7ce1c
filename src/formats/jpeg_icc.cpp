/*
 * Files each ICC chunk under its sequence number, whatever order the markers come in, then
 * measures and copies the pieces in numeric order. The profile is sized only after every check has
 * passed, so a failure at any point leaves it empty.
 */
#include "formats/jpeg_icc.h"

#include <array>
#include <cstring>

namespace {

constexpr char kSignature[] = "ICC_PROFILE";  // with its NUL: 12 bytes
constexpr std::size_t kSignatureBytes = sizeof kSignature;
constexpr std::size_t kHeaderBytes = kSignatureBytes + 2;  // then sequence number and count

bool IsIccChunk(const JpegMarkerPayload& marker) {
    // The size test comes before the compare and also covers the two bytes after the signature,
    // which the caller reads unchecked.
    return marker.data && marker.size >= kHeaderBytes && std::memcmp(marker.data, kSignature, kSignatureBytes) == 0;
}

}  // namespace

JpegIccChunks JoinJpegIccChunks(std::span<const JpegMarkerPayload> app2, std::vector<BYTE>& profile) {
    profile.clear();
    // A sequence number is one byte: at most 255 chunks, each found by its number.
    std::array<const JpegMarkerPayload*, 256> chunks{};
    int count = 0;
    for (const JpegMarkerPayload& marker : app2) {
        if (!IsIccChunk(marker)) continue;
        const int sequence = marker.data[kSignatureBytes];
        const int total = marker.data[kSignatureBytes + 1];
        if (count == 0) count = total;
        // The range tests come before the lookup; a filled slot means a repeated number.
        if (total == 0 || total != count || sequence == 0 || sequence > count || chunks[sequence])
            return JpegIccChunks::Broken;
        chunks[sequence] = &marker;
    }
    if (count == 0) return JpegIccChunks::None;
    std::size_t bytes = 0;
    for (int sequence = 1; sequence <= count; ++sequence) {
        if (!chunks[sequence]) return JpegIccChunks::Broken;
        bytes += chunks[sequence]->size - kHeaderBytes;
    }
    if (bytes == 0) return JpegIccChunks::Broken;  // chunks that hold nothing are no profile
    profile.resize(bytes);
    std::size_t at = 0;
    for (int sequence = 1; sequence <= count; ++sequence) {
        const JpegMarkerPayload& chunk = *chunks[sequence];
        // Payloads of 114 and 64 bytes give pieces of 100 and 50, the second copied to offset 100.
        std::memcpy(profile.data() + at, chunk.data + kHeaderBytes, chunk.size - kHeaderBytes);
        at += chunk.size - kHeaderBytes;
    }
    return JpegIccChunks::Whole;
}
