#include "platform/kernel/ini_text.h"

#include <algorithm>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// One line: its text, and the end-of-line bytes after it ("" for a last line without one).
struct Line {
    std::string_view text;
    std::string_view end;
};

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t stop = text.find_first_of("\r\n", start);
        if (stop == std::string_view::npos) {
            lines.push_back({text.substr(start), {}});
            break;
        }
        const std::size_t endLength = text.compare(stop, 2, "\r\n") == 0 ? 2 : 1;
        lines.push_back({text.substr(start, stop - start), text.substr(stop, endLength)});
        start = stop + endLength;
    }
    return lines;
}

// What a line is.
struct Parsed {
    enum Kind { Other, Header, Entry } kind = Other;
    std::string_view name;   // the section of a header, the key of an entry
    std::string_view value;  // the value of an entry
};

Parsed ParseLine(std::string_view text, bool first) {
    if (first && text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    text = Trim(text);
    Parsed parsed;
    if (text.empty() || text.front() == ';') return parsed;
    if (text.front() == '[') {
        text.remove_prefix(1);
        const std::size_t close = text.find(']');
        parsed.kind = Parsed::Header;
        parsed.name = Trim(text.substr(0, close));
        return parsed;
    }
    // A comment runs from a ';' outside quotes to the end of the line.
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (text[i] == ';' && !quoted) {
            text = text.substr(0, i);
            break;
        }
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return parsed;
    const std::string_view key = Trim(text.substr(0, equals));
    if (key.empty()) return parsed;
    std::string_view value = Trim(text.substr(equals + 1));
    if (!value.empty() && value.front() == '"') {
        value.remove_prefix(1);
        value = value.substr(0, value.find('"'));
    }
    parsed.kind = Parsed::Entry;
    parsed.name = key;
    parsed.value = value;
    return parsed;
}

}  // namespace

std::optional<std::string> FindIniValue(std::string_view text, std::string_view section, std::string_view key) {
    std::optional<std::string> found;
    bool inSection = false;
    const std::vector<Line> lines = SplitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Parsed line = ParseLine(lines[i].text, i == 0);
        if (line.kind == Parsed::Header) inSection = line.name == section;
        else if (line.kind == Parsed::Entry && inSection && line.name == key) found = std::string(line.value);
    }
    return found;
}

std::string SetIniValues(std::string_view text, std::string_view section, const IniEntries& entries) {
    const std::vector<Line> lines = SplitLines(text);
    std::vector<std::string> replaced(lines.size());  // the new text of a rewritten line
    std::vector<bool> isReplaced(lines.size(), false);
    std::vector<bool> present(entries.size(), false);
    // Where entries still missing go: after the last entry (or the header) of the section's
    // last block; npos when the section is not there.
    std::size_t insertAfter = std::string_view::npos;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Parsed line = ParseLine(lines[i].text, i == 0);
        if (line.kind == Parsed::Header) {
            inSection = line.name == section;
            if (inSection) insertAfter = i;
            continue;
        }
        if (line.kind != Parsed::Entry || !inSection) continue;
        insertAfter = i;
        for (std::size_t e = 0; e < entries.size(); ++e) {
            if (line.name != entries[e].first) continue;
            present[e] = true;
            replaced[i] = entries[e].first + "=" + entries[e].second;
            isReplaced[i] = true;
        }
    }

    // New lines end as the file's lines do.
    std::string_view newline = "\n";
    for (const Line& line : lines) {
        if (!line.end.empty()) {
            newline = line.end;
            break;
        }
    }
    std::string added;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        // Set twice in one call: the last value counts, written once.
        bool later = false;
        for (std::size_t f = e + 1; f < entries.size(); ++f) later = later || entries[f].first == entries[e].first;
        if (present[e] || later) continue;
        added += entries[e].first + "=" + entries[e].second;
        added += newline;
    }

    std::string result;
    result.reserve(text.size() + added.size() + section.size() + 8);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        result += isReplaced[i] ? std::string_view(replaced[i]) : lines[i].text;
        const bool insertHere = i == insertAfter && !added.empty();
        // A last line without an end gets one before anything follows it.
        result += lines[i].end.empty() && insertHere ? newline : lines[i].end;
        if (insertHere) result += added;
    }
    if (insertAfter == std::string_view::npos && !added.empty()) {
        if (!result.empty()) {
            if (lines.back().end.empty()) result += newline;
            result += newline;  // a blank line before the new section, as QSettings writes
        }
        result += "[";
        result += section;
        result += "]";
        result += newline;
        result += added;
    }
    return result;
}
