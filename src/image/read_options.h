// The user's choices that change how a file becomes a picture, handed to every read.
#pragma once

struct ReadOptions {
    // A JPEG picture is turned and mirrored as its EXIF orientation tag says.
    bool upright = true;

    bool operator==(const ReadOptions&) const = default;
};
