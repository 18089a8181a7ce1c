// Fuzz target for the settings file's text: the input is a settings file. Every entry of the
// program's section is looked up, then the entries are set, and what was set must read back,
// and setting it again must change nothing.
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/kernel/ini_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static const char* const kKeys[] = {"Status", "Top", "Left", "Bottom", "Right", "TypeBMP", "Slides", "FileView"};
    IniEntries entries;
    int value = -3;
    for (const char* key : kKeys) {
        const std::optional<std::string> found = FindIniValue(text, "Quillane32", key);
        if (found && found->size() > size) std::abort();
        entries.emplace_back(key, std::to_string(value));
        value += 1000;
    }
    const std::string changed = SetIniValues(text, "Quillane32", entries);
    for (const auto& [key, set] : entries) {
        if (FindIniValue(changed, "Quillane32", key) != set) std::abort();
    }
    if (SetIniValues(changed, "Quillane32", entries) != changed) std::abort();
    return 0;
}
