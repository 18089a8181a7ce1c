// Settings text: every well-formed entry found whatever lines surround it, in agreement with
// QSettings on the files it reads without complaint; changes that touch only their own lines.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/kernel/ini_text.h"
#include "support/temp_folder.h"
#include "support/test_files.h"

#ifdef QUILL_COMPARE_WITH_QSETTINGS
#include <QSettings>
#include <QString>
#endif

namespace {

// Runs two tables of settings texts through FindIniValue and SetIniValues, always for section S.
// Each lookup row gives a text, a key and the value to be found, and a build with
// QUILL_COMPARE_WITH_QSETTINGS also writes the text to a temporary file and asks QSettings for the
// same key. Each change row compares the whole resulting text, then reads every key back through
// FindIniValue, so the writer is checked against the reader too.
struct Lookup {
    const char* name;
    const char* text;
    const char* key;
    const char* expected;  // null: absent
};

// Empty and NoEquals keep an empty value apart from an absent one. In HeaderWithoutBracket the cut
// header still ends section S, so A=2 belongs to T and the answer stays 1.
const Lookup kLookups[] = {
    {"Plain", "[S]\nA=1\nB=2\n", "B", "2"},
    {"Spaces", "[ S ]\n  A = 1  \n", "A", "1"},
    {"Crlf", "[S]\r\nA=1\r\nB=2\r\n", "B", "2"},
    {"LoneCr", "[S]\rA=1\rB=2", "B", "2"},
    {"ByteOrderMark", "\xEF\xBB\xBF[S]\nA=3\n", "A", "3"},
    {"Quoted", "[S]\nA=\"4\"\n", "A", "4"},
    {"CommentAfter", "[S]\nA=5 ; five\n", "A", "5"},
    {"CommentLine", "[S]\n;A=6\nA=7\n", "A", "7"},
    {"LastWins", "[S]\nA=1\nA=8\n", "A", "8"},
    {"TwoBlocks", "[S]\nA=1\n[T]\nA=2\n[S]\nB=9\n", "A", "1"},
    {"OtherSection", "[T]\nA=1\n", "A", nullptr},
    {"BeforeAnySection", "A=1\n[S]\n", "A", nullptr},
    {"CaseMatters", "[S]\na=1\n", "A", nullptr},
    {"Empty", "[S]\nA=\n", "A", ""},
    {"NoEquals", "[S]\nA\n", "A", nullptr},
    // Malformed lines: QSettings reports a format error for these but reads the same entries.
    {"HeaderWithoutBracket", "[S]\nA=1\n[T\nA=2\n", "A", "1"},
    {"OwnHeaderWithoutBracket", "[S\nA=3\n", "A", "3"},
    {"CutInsideAHeader", "[S]\nA=4\n[T", "A", "4"},
    {"GarbageAmongEntries", "[S]\nA=1\n\x01\xFF garbage\nB=5\n", "B", "5"},
};

class LookupTest : public ::testing::TestWithParam<Lookup> {};

TEST_P(LookupTest, FindsTheEntryAsWritten) {
    const Lookup& lookup = GetParam();
    const std::optional<std::string> found = FindIniValue(lookup.text, "S", lookup.key);
    if (!lookup.expected) {
        // The message is evaluated only when the expectation fails, which is when there is a value
        // to dereference.
        EXPECT_FALSE(found.has_value()) << *found;
    } else {
        // An assertion, not an expectation, because the next line dereferences the result.
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(*found, lookup.expected);
    }
#ifdef QUILL_COMPARE_WITH_QSETTINGS
    // QSettings, the format's own reader, finds the same.
    TempFolder folder;
    const std::string path = folder / "settings.ini";
    ASSERT_TRUE(WriteFile(path, lookup.text));
    QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
    // QSettings addresses an entry as section/key. Its status is not checked, since the malformed
    // rows would make it report an error although the entries are read.
    const QVariant value = settings.value(QStringLiteral("S/") + QString::fromLatin1(lookup.key));
    // A missing key gives an invalid QVariant, while an entry with an empty value is still valid,
    // so the two cases stay apart here too.
    EXPECT_EQ(value.isValid(), lookup.expected != nullptr);
    if (lookup.expected) {
        EXPECT_EQ(value.toString().toStdString(), lookup.expected);
    }
#endif
}

// The row's name becomes part of the test name, so it must be unique in its table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, LookupTest, ::testing::ValuesIn(kLookups),
                         [](const auto& info) { return std::string(info.param.name); });

struct Change {
    const char* name;
    const char* text;
    // The order matters and a key may come twice: {A, 1} then {A, 2} leaves the single line A=2.
    IniEntries entries;
    const char* expected;
};

// A new line takes the text's own line end and goes straight after the section's last entry,
// before any blank line. A new section is set off by a blank line unless the text was empty, and a
// cut last line is ended first: "X=1" becomes "X=1\n\n[S]\nA=1\n".
const Change kChanges[] = {
    {"NewFile", "", {{"A", "1"}, {"B", "-2"}}, "[S]\nA=1\nB=-2\n"},
    {"InPlace", "[S]\nA=1\nB=2\n", {{"A", "7"}}, "[S]\nA=7\nB=2\n"},
    {"AddedAfterTheLastEntry", "[S]\nA=1\n\n[T]\nX=1\n", {{"B", "2"}}, "[S]\nA=1\nB=2\n\n[T]\nX=1\n"},
    {"NewSectionAtTheEnd", "[T]\nX=1\n", {{"A", "1"}}, "[T]\nX=1\n\n[S]\nA=1\n"},
    {"KeepsLineEnds", "[S]\r\nA=1\r\n", {{"A", "2"}, {"B", "3"}}, "[S]\r\nA=2\r\nB=3\r\n"},
    {"EveryLineOfARepeatedEntry", "[S]\nA=1\n[S]\nA=2\n", {{"A", "3"}}, "[S]\nA=3\n[S]\nA=3\n"},
    {"SetTwiceTheLastCounts", "", {{"A", "1"}, {"A", "2"}}, "[S]\nA=2\n"},
    {"MalformedLinesStay", "[S]\nA=1\n[T\nx\n", {{"A", "2"}}, "[S]\nA=2\n[T\nx\n"},
    {"CutHeaderGetsItsLineEnd", "[S", {{"A", "1"}}, "[S\nA=1\n"},
    {"CutLastLine", "[T]\nX=1", {{"A", "1"}}, "[T]\nX=1\n\n[S]\nA=1\n"},
    {"OtherSectionsUntouched", "[T]\nA=1\n[S]\n", {{"A", "2"}}, "[T]\nA=1\n[S]\nA=2\n"},
};

class ChangeTest : public ::testing::TestWithParam<Change> {};

TEST_P(ChangeTest, TouchesOnlyTheLinesOfItsEntries) {
    const Change& change = GetParam();
    const std::string changed = SetIniValues(change.text, "S", change.entries);
    EXPECT_EQ(changed, change.expected);
    // And reads back what was set.
    for (const auto& [key, value] : change.entries) {
        // The last entry with the same key decides. For {A, 1}, {A, 2} both rounds of the outer
        // loop expect 2.
        std::string last = value;
        for (const auto& [otherKey, otherValue] : change.entries) {
            if (otherKey == key) last = otherValue;
        }
        // An absent key compares unequal to the string, so it fails here without a separate
        // has_value check.
        EXPECT_EQ(FindIniValue(changed, "S", key), last) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ChangeTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
