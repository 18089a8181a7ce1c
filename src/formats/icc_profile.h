// Colour profiles through Little CMS: a transform from the colours a picture's profile
// describes to sRGB, the screen's, applied to the picture's rows in place. Only True Colour
// reads build one; a profile that lcms2 cannot read, that describes another colour space than
// the picture's samples, or that it cannot convert from, gives no transform: the picture is
// then shown as stored.
#pragma once

#include <cstddef>

#include "image/image_impl.h"
#include "image/read_options.h"
#include "platform/types.h"

// How the samples a transform reads are laid out. It always writes blue, green, red.
enum class IccInput {
    Bgr,           // blue, green, red
    Grey,          // one level
    Cmyk,          // cyan, magenta, yellow, black; 255 is full ink
    InvertedCmyk,  // the same with 0 for full ink (Adobe's JPEG files)
};

// What a PNG file says of its colours without an embedded profile: the gamma its samples were
// encoded with and the chromaticities of its white point and primaries.
struct PngColourChunks {
    double fileGamma = 0;    // gAMA: encoded = linear ^ fileGamma; 0 when absent
    bool hasPrimaries = false;  // cHRM given (else sRGB's)
    double whiteX = 0, whiteY = 0, redX = 0, redY = 0, greenX = 0, greenY = 0, blueX = 0, blueY = 0;
};

class CIccTransform {
public:
    CIccTransform() = default;
    ~CIccTransform();
    CIccTransform(const CIccTransform&) = delete;
    CIccTransform& operator=(const CIccTransform&) = delete;

    // From an ICC profile's bytes, perceptual intent. FALSE (outcome Ignored) when no
    // transform can be made of it.
    BOOL Create(const BYTE* profile, std::size_t size, IccInput input);
    // From a PNG file's gAMA and cHRM (with sRGB's primaries and white where cHRM is missing,
    // and sRGB's curve where gAMA is). FALSE (outcome Ignored) when they make no profile.
    BOOL CreateFromPngChunks(const PngColourChunks& chunks, IccInput input);

    BOOL IsValid() const { return transform != nullptr; }
    // Ignored after a failed Create, Applied after a good one, None before either.
    ProfileOutcome Outcome() const { return outcome; }
    // Converts `count` pixels from `in` (laid out as the transform's input) to blue-green-red
    // at `out`; in and out may be the same row when the input is Bgr.
    void Apply(const BYTE* in, BYTE* out, std::size_t count) const;

private:
    // Takes the profile (closing it): the transform from it to sRGB.
    BOOL CreateFromProfile(void* profile, IccInput input);
    void Release();

    void* transform = nullptr;  // cmsHTRANSFORM
    ProfileOutcome outcome = ProfileOutcome::None;
};

// A picture of grey levels under a palette: its 256 entries are the levels' colours through
// `transform` (a Grey one).
void SetConvertedGreyPalette(CImageImpl& image, const CIccTransform& transform);
// The palette of `count` red-green-blue triples, each converted through `transform` (a Bgr one).
void SetConvertedPalette(CImageImpl& image, int count, const BYTE* triples, const CIccTransform& transform);
