// Every entry of the program's settings section, with its default, in one place.
#pragma once

#include "platform/types.h"

struct SettingEntry {
    const char* name;
    int defaultValue;
};

namespace settings {

inline constexpr const char* kSection = "Quillane32";

// Window placement: show command and the normal rectangle in work-area coordinates; -1 means
// absent.
inline constexpr SettingEntry kStatus{"Status", -1};
inline constexpr SettingEntry kTop{"Top", -1};
inline constexpr SettingEntry kLeft{"Left", -1};
inline constexpr SettingEntry kBottom{"Bottom", -1};
inline constexpr SettingEntry kRight{"Right", -1};

// Options (written by the options sheet).
inline constexpr SettingEntry kTypeBMP{"TypeBMP", 0};
inline constexpr SettingEntry kTypeGIF{"TypeGIF", 0};
inline constexpr SettingEntry kTypeJPG{"TypeJPG", 0};
inline constexpr SettingEntry kTypePNG{"TypePNG", 0};
inline constexpr SettingEntry kTypeWEBP{"TypeWEBP", 0};
inline constexpr SettingEntry kTypeTIFF{"TypeTIFF", 0};
inline constexpr SettingEntry kTypeHEIC{"TypeHEIC", 0};
inline constexpr SettingEntry kTypeAVIF{"TypeAVIF", 0};
// Turn photos upright (the JPEG orientation tag), on unless the user turned it off.
inline constexpr SettingEntry kUpright{"Upright", 1};
inline constexpr SettingEntry kSlides{"Slides", 1};
inline constexpr SettingEntry kFileView{"FileView", -1};
inline constexpr SettingEntry kFloppy{"Floppy", 0};
inline constexpr SettingEntry kLocal{"Local", 0};
inline constexpr SettingEntry kNetwork{"Network", 0};
inline constexpr SettingEntry kRemovable{"Removable", 0};

// The True Colour toggle of the Image menu (written by its command).
inline constexpr SettingEntry kTrueColour{"TrueColour", 0};

// While one lives, the writes reach the store together, as one change to the file when it
// goes.
class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
};

// The stored value, or the entry's default.
int Read(const SettingEntry& entry);
// Stores the value; the result is FALSE when the store cannot be written.
BOOL Write(const SettingEntry& entry, int value);

}  // namespace settings
