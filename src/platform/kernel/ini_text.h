// The text of a settings file in the INI layout that Qt's QSettings writes: "[section]"
// headers and "key=value" lines.
//
// Read tolerantly, entry by entry, as QSettings reads a well-formed file: a line that is no
// entry is passed over and the entries around it still count. A header without its closing
// bracket names its section by the rest of its line (as QSettings takes it), ';' starts a
// comment, keys and values are trimmed, a value may be quoted, a section may come in several
// blocks, and of an entry written twice the last counts.
//
// Changed in place: only the lines of the entries set are rewritten; every other line,
// malformed ones included, stays byte for byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using IniEntries = std::vector<std::pair<std::string, std::string>>;

// The value of `key` in `section`, or nothing when the text has no such entry.
std::optional<std::string> FindIniValue(std::string_view text, std::string_view section, std::string_view key);

// `text` with every entry of `entries` (key, value) set in `section`: an entry already there
// takes the new value on each of its lines; the others are added after the last entry of the
// section's last block, or, when the section is not there, in a new section at the end.
std::string SetIniValues(std::string_view text, std::string_view section, const IniEntries& entries);
