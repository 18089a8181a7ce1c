/*
 * Builds lcms2 transforms to 8-bit sRGB in blue-green-red order and runs rows or palettes through
 * them. Create and CreateFromPngChunks both drop the old transform, set the outcome to Ignored and
 * end in CreateFromProfile, which sets Applied only on success. Apply leaves its output untouched
 * when there is no transform, so a caller with a separate output row must check IsValid first.
 */
#include "formats/icc_profile.h"

#include <lcms2.h>

namespace {

// Must stay in step with InputSpace: this gives the byte layout, that one the colour space the
// profile has to describe.
cmsUInt32Number InputFormat(IccInput input) {
    switch (input) {
    case IccInput::Bgr: return TYPE_BGR_8;
    case IccInput::Grey: return TYPE_GRAY_8;
    case IccInput::Cmyk: return TYPE_CMYK_8;
    case IccInput::InvertedCmyk: return TYPE_CMYK_8_REV;
    }
    return TYPE_BGR_8;
}

cmsColorSpaceSignature InputSpace(IccInput input) {
    switch (input) {
    case IccInput::Bgr: return cmsSigRgbData;
    case IccInput::Grey: return cmsSigGrayData;
    case IccInput::Cmyk:
    case IccInput::InvertedCmyk: return cmsSigCmykData;
    }
    return cmsSigRgbData;
}

// sRGB's own tone curve, for chromaticities given without a gamma.
cmsToneCurve* SrgbCurve() {
    // lcms2's type 4 takes g, a, b, c, d: (a*x + b)^g from d upwards and c*x below. At 0.04045
    // both give about 0.0031, so the pieces meet.
    const cmsFloat64Number parameters[] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    return cmsBuildParametricToneCurve(nullptr, 4, parameters);
}

}  // namespace

CIccTransform::~CIccTransform() { Release(); }

void CIccTransform::Release() {
    if (transform) cmsDeleteTransform(static_cast<cmsHTRANSFORM>(transform));
    // Cleared so that a later Release, or the destructor, does not delete it twice.
    transform = nullptr;
}

BOOL CIccTransform::Create(const BYTE* profile, std::size_t size, IccInput input) {
    Release();
    outcome = ProfileOutcome::Ignored;
    // lcms2 takes a 32-bit size; a longer one would be cut by the cast.
    if (!profile || size == 0 || size > 0xFFFFFFFFu) return FALSE;
    return CreateFromProfile(cmsOpenProfileFromMem(profile, static_cast<cmsUInt32Number>(size)), input);
}

BOOL CIccTransform::CreateFromPngChunks(const PngColourChunks& chunks, IccInput input) {
    Release();
    outcome = ProfileOutcome::Ignored;
    // A gamma and chromaticities can describe grey or RGB samples, not inks.
    if (chunks.fileGamma < 0 || (input != IccInput::Bgr && input != IccInput::Grey)) return FALSE;
    // The file's gamma encodes and the curve must decode, hence the inverse: 0.45455 becomes about
    // 2.2.
    cmsToneCurve* curve = chunks.fileGamma > 0 ? cmsBuildGamma(nullptr, 1.0 / chunks.fileGamma) : SrgbCurve();
    if (!curve) return FALSE;
    cmsHPROFILE profile = nullptr;
    cmsCIExyY white{0.3127, 0.3290, 1.0};  // D65, sRGB's
    cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    if (chunks.hasPrimaries) {
        white = cmsCIExyY{chunks.whiteX, chunks.whiteY, 1.0};
        primaries = cmsCIExyYTRIPLE{{chunks.redX, chunks.redY, 1.0},
                                    {chunks.greenX, chunks.greenY, 1.0},
                                    {chunks.blueX, chunks.blueY, 1.0}};
    }
    if (input == IccInput::Grey) {
        profile = cmsCreateGrayProfile(&white, curve);
    } else {
        cmsToneCurve* curves[3] = {curve, curve, curve};
        profile = cmsCreateRGBProfile(&white, &primaries, curves);
    }
    // The profile holds its own copy of the curve, so this is freed whether or not a profile was
    // made.
    cmsFreeToneCurve(curve);
    return CreateFromProfile(profile, input);
}

BOOL CIccTransform::CreateFromProfile(void* opened, IccInput input) {
    auto profile = static_cast<cmsHPROFILE>(opened);
    if (!profile) return FALSE;
    // With another space the transform would take the wrong number of samples per pixel, such as
    // three for a grey picture's one.
    if (cmsGetColorSpace(profile) != InputSpace(input)) {
        cmsCloseProfile(profile);
        return FALSE;
    }
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    if (srgb) {
        // No one-pixel cache: photographs seldom repeat a pixel, and the check costs on every one.
        transform = cmsCreateTransform(profile, InputFormat(input), srgb, TYPE_BGR_8, INTENT_PERCEPTUAL,
                                       cmsFLAGS_NOCACHE);
        cmsCloseProfile(srgb);
    }
    cmsCloseProfile(profile);
    // Also catches a missing sRGB profile: both callers released the old transform, so it is still
    // null then.
    if (!transform) return FALSE;
    outcome = ProfileOutcome::Applied;
    return TRUE;
}

void CIccTransform::Apply(const BYTE* in, BYTE* out, std::size_t count) const {
    // A row is at most as many pixels as an int counts, which lcms2's count holds.
    if (transform) cmsDoTransform(static_cast<cmsHTRANSFORM>(transform), in, out, static_cast<cmsUInt32Number>(count));
}

void SetConvertedGreyPalette(CImageImpl& image, const CIccTransform& transform) {
    BYTE levels[256];
    for (int i = 0; i < 256; ++i) levels[i] = static_cast<BYTE>(i);
    // Zeroed, so that an invalid transform gives a black palette rather than stray bytes.
    BYTE bgr[256 * 3] = {};
    transform.Apply(levels, bgr, 256);
    BYTE red[256], green[256], blue[256];
    for (int i = 0; i < 256; ++i) {
        blue[i] = bgr[i * 3];
        green[i] = bgr[i * 3 + 1];
        red[i] = bgr[i * 3 + 2];
    }
    image.SetPalette(256, red, green, blue);
}

void SetConvertedPalette(CImageImpl& image, int count, const BYTE* triples, const CIccTransform& transform) {
    // The arrays hold 256 entries, and a negative count would turn into a huge size_t in Apply.
    if (count > 256) count = 256;
    if (count < 0) count = 0;
    BYTE bgr[256 * 3] = {};
    for (int i = 0; i < count; ++i) {
        // The triples are red first, but a Bgr transform reads blue first.
        bgr[i * 3] = triples[i * 3 + 2];
        bgr[i * 3 + 1] = triples[i * 3 + 1];
        bgr[i * 3 + 2] = triples[i * 3];
    }
    // In place works because input and output both take three bytes per pixel.
    transform.Apply(bgr, bgr, static_cast<std::size_t>(count));
    BYTE red[256], green[256], blue[256];
    for (int i = 0; i < count; ++i) {
        blue[i] = bgr[i * 3];
        green[i] = bgr[i * 3 + 1];
        red[i] = bgr[i * 3 + 2];
    }
    image.SetPalette(count, red, green, blue);
}
