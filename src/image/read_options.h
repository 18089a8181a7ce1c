// The user's choices that change how a file becomes a picture, handed to every read, and what
// the read then did with the picture's colour profile.
#pragma once

struct ReadOptions {
    // A JPEG picture is turned and mirrored as its EXIF orientation tag says.
    bool upright = true;
    // Colour JPEGs at 24 bits per pixel instead of 128 colours, and pictures that carry a
    // colour profile converted to sRGB.
    bool trueColour = false;

    bool operator==(const ReadOptions&) const = default;
};

// What a read did with a colour profile.
enum class ProfileOutcome {
    None,     // none was looked for (128 colours), the picture carries none, or it is sRGB
    Applied,  // the picture was converted from its profile to sRGB
    Ignored,  // the picture carries one that is broken or unsupported: shown as stored
};

inline const char* ProfileOutcomeName(ProfileOutcome outcome) {
    switch (outcome) {
    case ProfileOutcome::None: return "none";
    case ProfileOutcome::Applied: return "applied";
    case ProfileOutcome::Ignored: return "ignored";
    }
    return "none";
}
