// The BMP suite (bmpsuite 2.8): every good file drawn 1:1 equals its reference render, every
// questionable file is drawn like one of its references or refused (as listed below), and
// every bad file is refused or drawn without touching memory outside its buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "bmp_fixture.h"
#include "formats/bmp.h"
#include "platform/kernel/memory.h"
#include "png_reference.h"

namespace {

const std::string kSuite = std::string(QUILL_CORPORA) + "/bmpsuite/";
// A colour none of the suite's pictures uses: pixels that keep it were never drawn.
constexpr COLORREF kBackground = RGB(0x13, 0x57, 0x9B);

struct SuiteFile {
    std::string file;                     // "g/pal8.bmp"
    std::vector<std::string> references;  // accepted renders in html/
};

void PrintTo(const SuiteFile& entry, std::ostream* out) { *out << entry.file; }

std::vector<std::string> SplitReferences(const std::string& text) {
    std::vector<std::string> names;
    std::istringstream words(text);
    std::string word;
    while (words >> word)
        if (word.size() > 4 && word.substr(word.size() - 4) == ".png") names.push_back(word);
    return names;
}

// The suite's index: file, header version, reference render(s) ("A or B"), note.
std::vector<SuiteFile> IndexedFiles(const std::string& folder) {
    std::vector<SuiteFile> files;
    std::ifstream index(kSuite + "expected-index.tsv");
    std::string line;
    std::getline(index, line);  // column names
    while (std::getline(index, line)) {
        std::istringstream fields(line);
        std::string file, version, references;
        std::getline(fields, file, '\t');
        std::getline(fields, version, '\t');
        std::getline(fields, references, '\t');
        if (file.rfind(folder + "/", 0) == 0) files.push_back({file, SplitReferences(references)});
    }
    std::sort(files.begin(), files.end(), [](const SuiteFile& a, const SuiteFile& b) { return a.file < b.file; });
    return files;
}

std::vector<SuiteFile> ListedFiles(const std::string& folder) {
    std::vector<SuiteFile> files;
    for (const auto& entry : std::filesystem::directory_iterator(kSuite + folder))
        files.push_back({folder + "/" + entry.path().filename().string(), {}});
    std::sort(files.begin(), files.end(), [](const SuiteFile& a, const SuiteFile& b) { return a.file < b.file; });
    return files;
}

std::string TestName(const ::testing::TestParamInfo<SuiteFile>& info) {
    std::string name = std::filesystem::path(info.param.file).stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// How a drawing is held against a reference render.
struct Rules {
    // Allowed difference per channel: 1 where either side has rounded a channel kept with more
    // than 8 bits (a 16-bit reference, or a picture whose masks are wider than 8 bits and whose
    // 8-bit reference cannot say which way it rounds), else 0.
    int tolerance = 0;
    // Run-length encoded pictures leave skipped pixels undrawn: where the reference is
    // transparent the surface must still show the background. Elsewhere a transparent reference
    // pixel says nothing about the colour (a BMP's alpha is not shown, its colour channels are).
    bool skippedKeepBackground = false;
};

int PopCount(DWORD mask) { return __builtin_popcount(mask); }

Rules RulesFor(const CBmpImpl& image, const ReferenceImage& ref) {
    Rules rules;
    const BITMAPINFOHEADER* dib = image.GetDib();
    bool wideChannel = false;
    if (dib->biCompression == BI_BITFIELDS) {
        const BYTE* masks = reinterpret_cast<const BYTE*>(dib) + 40;
        for (int i = 0; i < 3; ++i) {
            DWORD mask = 0;
            std::memcpy(&mask, masks + 4 * i, 4);
            wideChannel = wideChannel || PopCount(mask) > 8;
        }
    }
    rules.tolerance = ref.sixteenBit || wideChannel ? 1 : 0;
    rules.skippedKeepBackground = dib->biCompression == BI_RLE8 || dib->biCompression == BI_RLE4;
    return rules;
}

// Empty when the drawing looks like the reference under the rules, else where it first does not.
// Partly transparent reference pixels compare by their colour channels.
std::string Difference(const std::vector<std::uint32_t>& drawn, int width, int height, const ReferenceImage& ref,
                       const Rules& rules) {
    if (ref.width != width || ref.height != height) {
        return "size " + std::to_string(ref.width) + "x" + std::to_string(ref.height) + " against " +
               std::to_string(width) + "x" + std::to_string(height);
    }
    const std::uint32_t background = 0xFF000000u | (GetRValue(kBackground) << 16) | (GetGValue(kBackground) << 8) |
                                     GetBValue(kBackground);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = drawn[static_cast<std::size_t>(y) * width + x];
            const std::uint8_t* want = ref.At(x, y);
            bool same = true;
            if (want[3] == 0) {
                same = !rules.skippedKeepBackground || pixel == background;
            } else {
                const int got[3] = {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                                    static_cast<int>(pixel & 0xFF)};
                for (int c = 0; c < 3; ++c) same = same && std::abs(got[c] - want[c]) <= rules.tolerance;
            }
            if (same) continue;
            char text[128];
            std::snprintf(text, sizeof text, "(%d,%d): drawn %06X, reference %02X%02X%02X alpha %d", x, y,
                          pixel & 0xFFFFFF, want[0], want[1], want[2], want[3]);
            return text;
        }
    }
    return {};
}

// Draws the picture and compares it with each accepted reference, with the reference's red and
// green swapped when asked; empty when one matches.
std::string MismatchWithAll(CBmpImpl& image, const std::vector<std::string>& references, bool redGreenSwapped = false) {
    const auto drawn = DrawnAsThePane(image, kBackground);
    std::string report;
    for (const std::string& name : references) {
        auto ref = ReadReferencePng(kSuite + "html/" + name);
        if (!ref) return "cannot decode " + name;
        if (redGreenSwapped)
            for (std::size_t i = 0; i + 3 < ref->rgba.size(); i += 4) std::swap(ref->rgba[i], ref->rgba[i + 1]);
        const std::string difference =
            Difference(drawn, image.GetWidth(), image.GetHeight(), *ref, RulesFor(image, *ref));
        if (difference.empty()) return {};
        report += name + ": " + difference + "; ";
    }
    return report.empty() ? "no reference" : report;
}

// ---- g/: good files -------------------------------------------------------------------------

class BmpSuiteGood : public ::testing::TestWithParam<SuiteFile> {};

TEST_P(BmpSuiteGood, DrawsLikeItsReference) {
    const SuiteFile& entry = GetParam();
    CBmpImpl image(kSuite + entry.file);
    ASSERT_TRUE(image.Read(""));
    EXPECT_EQ(MismatchWithAll(image, entry.references), "");
}

INSTANTIATE_TEST_SUITE_P(Bmpsuite, BmpSuiteGood, ::testing::ValuesIn(IndexedFiles("g")), TestName);

TEST(BmpSuiteIndex, ListsEveryGoodFile) { EXPECT_EQ(IndexedFiles("g").size(), ListedFiles("g").size()); }

// ---- q/ and x/: questionable files, each shown or refused for a reason ----------------------

struct Verdict {
    bool shown;
    const char* reason;
    // The file stores red and green swapped and names a profile that swaps them back; the
    // profile is not applied, so the drawing shows the stored channels.
    bool redGreenSwapped = false;
};

const std::map<std::string, Verdict>& QuestionableVerdicts() {
    static const std::map<std::string, Verdict> verdicts = {
        {"q/pal1huffmsb.bmp", {false, "OS/2 Huffman 1D compression: the drawing layer has no decoder for it"}},
        {"q/pal1p1.bmp", {true, "a one-colour palette is an ordinary palette"}},
        {"q/pal2.bmp", {false, "2 bits per pixel: not a depth the drawing layer shows"}},
        {"q/pal2color.bmp", {false, "2 bits per pixel: not a depth the drawing layer shows"}},
        {"q/pal4rlecut.bmp", {true, "pixels skipped by delta and early end codes keep the background"}},
        {"q/pal4rletrns.bmp", {true, "pixels skipped by delta codes keep the background"}},
        {"q/pal8offs.bmp", {true, "the pixel offset skips the unused bytes"}},
        {"q/pal8os2-hs.bmp", {true, "the file header's unused fields are not looked at"}},
        {"q/pal8os2-sz.bmp", {true, "the file size field is not looked at"}},
        {"q/pal8os2sp.bmp", {true, "the pixel offset places the pixels; unused table entries are never named"}},
        {"q/pal8os2v2.bmp", {true, "a 64-byte OS/2 2.x header is read whole"}},
        {"q/pal8os2v2-16.bmp", {true, "a 16-byte OS/2 2.x header: the fields it lacks are zero"}},
        {"q/pal8os2v2-40sz.bmp", {true, "the file size field is not looked at"}},
        {"q/pal8os2v2-sz.bmp", {true, "the file size field is not looked at"}},
        {"q/pal8oversizepal.bmp", {true, "the first 256 of 300 colours are all an 8-bit pixel can name"}},
        {"q/pal8rlecut.bmp", {true, "pixels skipped by delta and early end codes keep the background"}},
        {"q/pal8rletrns.bmp", {true, "pixels skipped by delta codes keep the background"}},
        {"q/rgb16-231.bmp", {true, "any contiguous masks"}},
        {"q/rgb16-3103.bmp", {true, "any contiguous masks"}},
        {"q/rgb16faketrns.bmp", {true, "the unused bit is not alpha"}},
        {"q/rgb24jpeg.bmp", {false, "embedded JPEG: not something the drawing layer shows"}},
        {"q/rgb24largepal.bmp", {true, "the colour table of a true-colour picture is not used for drawing"}},
        {"q/rgb24lprof.bmp", {true, "the linked ICC profile is not applied"}},
        {"q/rgb24png.bmp", {false, "embedded PNG: not something the drawing layer shows"}},
        {"q/rgb24prof.bmp", {true, "the embedded ICC profile is not applied"}},
        {"q/rgb24prof2.bmp", {true, "the embedded ICC profile is not applied", true}},
        {"q/rgb24rle24.bmp", {false, "OS/2 RLE24 compression: the drawing layer has no decoder for it"}},
        {"q/rgb32-111110.bmp", {true, "any contiguous masks"}},
        {"q/rgb32-7187.bmp", {true, "any contiguous masks"}},
        {"q/rgb32-xbgr.bmp", {true, "masks taken from the version 5 header"}},
        {"q/rgb32fakealpha.bmp", {true, "the unused byte is not alpha"}},
        {"q/rgb32h52.bmp", {true, "masks taken from the 52-byte header"}},
        {"q/rgba16-1924.bmp", {true, "colour channels shown, alpha not"}},
        {"q/rgba16-4444.bmp", {true, "colour channels shown, alpha not"}},
        {"q/rgba16-5551.bmp", {true, "colour channels shown, alpha not"}},
        {"q/rgba32-1.bmp", {true, "colour channels shown, alpha not"}},
        {"q/rgba32-1010102.bmp", {true, "colour channels shown, alpha not"}},
        {"q/rgba32-2.bmp", {true, "colour channels shown, alpha not"}},
        {"q/rgba32-61754.bmp", {true, "colour channels shown, alpha not"}},
        {"q/rgba32-81284.bmp", {true, "colour channels shown, alpha not"}},
        {"q/rgba32abf.bmp", {false, "BI_ALPHABITFIELDS: a compression the drawing layer does not know"}},
        {"q/rgba32h56.bmp", {true, "masks taken from the 56-byte header, alpha not shown"}},
        {"q/rgba64.bmp", {false, "64 bits per pixel: not a depth the drawing layer shows"}},
        {"x/ba-bm.bmp", {false, "an OS/2 bitmap array container, not a bitmap"}},
    };
    return verdicts;
}

std::vector<SuiteFile> QuestionableFiles() {
    auto files = IndexedFiles("q");
    const auto related = IndexedFiles("x");
    files.insert(files.end(), related.begin(), related.end());
    return files;
}

class BmpSuiteQuestionable : public ::testing::TestWithParam<SuiteFile> {};

TEST_P(BmpSuiteQuestionable, IsDrawnLikeAReferenceOrRefused) {
    const SuiteFile& entry = GetParam();
    const auto found = QuestionableVerdicts().find(entry.file);
    ASSERT_NE(found, QuestionableVerdicts().end()) << "no verdict for " << entry.file;
    SCOPED_TRACE(found->second.reason);
    CBmpImpl image(kSuite + entry.file);
    if (!found->second.shown) {
        EXPECT_FALSE(image.Read(""));
        EXPECT_EQ(image.GetDib(), nullptr);
        EXPECT_EQ(image.GetWidth(), 0);
        return;
    }
    ASSERT_TRUE(image.Read(""));
    EXPECT_EQ(MismatchWithAll(image, entry.references, found->second.redGreenSwapped), "");
}

INSTANTIATE_TEST_SUITE_P(Bmpsuite, BmpSuiteQuestionable, ::testing::ValuesIn(QuestionableFiles()), TestName);

TEST(BmpSuiteIndex, EveryQuestionableFileHasAVerdict) {
    EXPECT_EQ(IndexedFiles("q").size(), ListedFiles("q").size());
    EXPECT_EQ(QuestionableFiles().size(), QuestionableVerdicts().size());
}

// ---- b/: bad files ----------------------------------------------------------------------------

// Files whose headers cannot describe a picture the program shows.
const std::set<std::string> kMustBeRefused = {
    "b/badbitcount.bmp",    // 30000 bits per pixel
    "b/badheadersize.bmp",  // a 66-byte header, no known version
    "b/badplanes.bmp",      // 30000 planes
    "b/badwidth.bmp",       // negative width
    "b/reallybig.bmp",      // 3,000,000 x 2,000,000 pixels: beyond the size guard
    "b/rletopdown.bmp",     // run-length encoded rows cannot be top-down
};

class BmpSuiteBad : public ::testing::TestWithParam<SuiteFile> {};

TEST_P(BmpSuiteBad, IsRefusedOrDrawnWithinItsBuffers) {
    const SuiteFile& entry = GetParam();
    CBmpImpl image(kSuite + entry.file);
    const BOOL read = image.Read("");
    if (kMustBeRefused.count(entry.file)) {
        EXPECT_FALSE(read);
        EXPECT_EQ(image.GetDib(), nullptr);
        return;
    }
    if (!read) return;
    // Drawn under the sanitizers: any read outside the block stops the test.
    const auto drawn = DrawnAsThePane(image, kBackground);
    EXPECT_EQ(drawn.size(), static_cast<std::size_t>(image.GetWidth()) * image.GetHeight());
}

INSTANTIATE_TEST_SUITE_P(Bmpsuite, BmpSuiteBad, ::testing::ValuesIn(ListedFiles("b")), TestName);

TEST(BmpSuiteBadDetail, ShortFileIsKeptWithAZeroTail) {
    const std::string path = kSuite + "b/shortfile.bmp";
    const auto bytes = ReadWholeFile(path);
    CBmpImpl image(path);
    ASSERT_TRUE(image.Read(""));
    const std::size_t pixelsInFile = bytes.size() - 62;  // pixels start at offset 62
    ASSERT_LT(pixelsInFile, image.GetDib()->biSizeImage);
    EXPECT_TRUE(std::equal(bytes.begin() + 62, bytes.end(), image.GetBits()));
    EXPECT_TRUE(std::all_of(image.GetBits() + pixelsInFile, image.GetBits() + image.GetDib()->biSizeImage,
                            [](BYTE b) { return b == 0; }));
}

TEST(BmpSuiteBadDetail, AbsurdPaletteCountDoesNotDecideTheAllocation) {
    // biClrUsed 305,402,420 in a 9 KB file: the table kept is what an 8-bit pixel can name.
    CBmpImpl image(kSuite + "b/badpalettesize.bmp");
    ASSERT_TRUE(image.Read(""));
    EXPECT_EQ(image.GetDib()->biClrUsed, 256u);
    EXPECT_LT(BlockBytesFrom(image.GetDib()).value_or(0), 40u + 1024 + 8192 + 1);
}

// ---- truncated good files ----------------------------------------------------------------------

TEST(BmpSuiteTruncated, CutFilesAreRefusedOrReadWithinTheirBuffers) {
    TempFolder dir;
    const int descriptorsBefore = OpenDescriptorCount();
    for (const char* name : {"g/pal8.bmp", "g/pal4rle.bmp", "g/pal8rle.bmp", "g/rgb16-565pal.bmp", "g/pal8os2.bmp",
                             "g/pal8v5.bmp", "g/rgb32bf.bmp", "g/pal8topdown.bmp"}) {
        const auto whole = ReadWholeFile(kSuite + name);
        for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{13}, std::size_t{14}, std::size_t{25},
                                std::size_t{30}, std::size_t{53}, std::size_t{54}, std::size_t{60},
                                std::size_t{300}, std::size_t{1062}, std::size_t{1100}, whole.size() / 2,
                                whole.size() - 1}) {
            if (cut >= whole.size()) continue;
            SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(cut));
            const std::string path =
                dir.Write("cut.bmp", std::vector<std::uint8_t>(whole.begin(), whole.begin() + cut));
            CBmpImpl image(path);
            const BOOL read = image.Read("");
            // A file that ends inside its headers is refused.
            if (cut < 26) {
                EXPECT_FALSE(read);
            }
            if (read) DrawnAsThePane(image, kBackground);
        }
    }
    EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
}

}  // namespace
