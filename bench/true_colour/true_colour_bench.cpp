// True Colour on a 6000 x 4000 baseline JPEG (bench/make_pictures.sh), each figure beside its
// peer in the same run (take medians with --benchmark_repetitions=N, and
// --benchmark_enable_random_interleaving=true to alternate them):
//   - the reader's full-colour Read against libjpeg decoding the same picture straight into a
//     buffer of its size (what the reader adds to a picture without a profile);
//   - the same Read of the picture with a wide-gamut ICC profile in its APP2 markers, converted
//     to sRGB, against the Read without it (what the conversion costs);
//   - the render tool with --true-colour stretching it onto 1920 x 1080, a whole process,
//     against djpeg writing the full-colour picture to a file;
//   - the 128-colour Read, for the scale.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "../perf_pictures.h"
#include "formats/jpeg.h"
#include "formats/jpeg_library.h"

// Little CMS defines TRUE and FALSE as macros of the same values as the program's constants.
#include <lcms2.h>
#undef TRUE
#undef FALSE

namespace {

constexpr const char* kJpeg = "p24mp_base.jpg";

// A folder of this run: the profiled copy of the picture and the outputs of the processes.
const std::filesystem::path& WorkFolder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path made = std::filesystem::temp_directory_path() / ("quill-true-colour-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        return made;
    }();
    return folder;
}

// The picture with Adobe RGB (1998)'s primaries, white and a gamma of 2.2 as its profile, in
// one APP2 marker right after the start marker.
std::string ProfiledCopy() {
    static const std::string path = [] {
        const std::string out = (WorkFolder() / "profiled.jpg").string();
        std::ifstream in(PerfPicture(kJpeg), std::ios::binary);
        std::vector<char> jpeg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (jpeg.size() < 2) return std::string();
        const cmsCIExyY white{0.3127, 0.3290, 1.0};
        const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
        cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
        cmsToneCurve* curves[3] = {gamma, gamma, gamma};
        cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
        cmsUInt32Number size = 0;
        cmsSaveProfileToMem(profile, nullptr, &size);
        std::vector<char> bytes(size);
        cmsSaveProfileToMem(profile, bytes.data(), &size);
        cmsCloseProfile(profile);
        cmsFreeToneCurve(gamma);
        const std::string signature("ICC_PROFILE\0\1\1", 14);
        const std::size_t length = 2 + signature.size() + bytes.size();
        std::vector<char> marker{'\xFF', '\xE2', static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)};
        marker.insert(marker.end(), signature.begin(), signature.end());
        marker.insert(marker.end(), bytes.begin(), bytes.end());
        jpeg.insert(jpeg.begin() + 2, marker.begin(), marker.end());
        std::ofstream(out, std::ios::binary).write(jpeg.data(), static_cast<std::streamsize>(jpeg.size()));
        return out;
    }();
    return path;
}

void ReaderRead(benchmark::State& state, const std::string& path, bool trueColour, ProfileOutcome expected) {
    if (!PerfPictureReady(state, path)) return;
    ReadOptions options;
    options.trueColour = trueColour;
    for (auto _ : state) {
        CJpegImpl image(path);
        image.SetReadOptions(options);
        if (!image.Read("") || image.GetProfileOutcome() != expected) {
            state.SkipWithError("read failed, or the profile was not as expected");
            return;
        }
        benchmark::DoNotOptimize(image.GetBits());
    }
}

void BM_ReaderTrueColour(benchmark::State& state) {
    ReaderRead(state, PerfPicture(kJpeg), true, ProfileOutcome::None);
}

void BM_ReaderTrueColourWithProfile(benchmark::State& state) {
    ReaderRead(state, ProfiledCopy(), true, ProfileOutcome::Applied);
}

void BM_Reader128Colours(benchmark::State& state) {
    ReaderRead(state, PerfPicture(kJpeg), false, ProfileOutcome::None);
}

// libjpeg alone: the full-colour decode, rows written bottom-up into one buffer of the
// picture's size, as the reader's block holds them. The buffer is made and touched once, so
// that only the decoding is timed (the program's memory layer keeps a large block's pages
// for the next picture of its size).
void BM_LibraryFullColour(benchmark::State& state) {
    const std::string path = PerfPicture(kJpeg);
    if (!PerfPictureReady(state, path)) return;
    static std::vector<JSAMPLE> pixels;  // kept from one repetition to the next
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) {
            state.SkipWithError("cannot open");
            return;
        }
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, 1);
        info.out_color_space = JCS_EXT_BGR;
        jpeg_start_decompress(&info);
        const std::size_t rowBytes = (info.output_width * 3u + 3u) & ~3u;
        pixels.resize(rowBytes * info.output_height);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = pixels.data() + rowBytes * (info.output_height - 1 - info.output_scanline);
            jpeg_read_scanlines(&info, &row, 1);
        }
        benchmark::DoNotOptimize(pixels.data());
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        std::fclose(file);
    }
}

void RunCommand(benchmark::State& state, const std::string& command) {
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            return;
        }
}

// The whole process: the render tool reads in True Colour and stretches onto 1920 x 1080.
void BM_RenderToolTrueColourOnto1920x1080(benchmark::State& state) {
    if (!PerfPictureReady(state, PerfPicture(kJpeg))) return;
    RunCommand(state, std::string(QUILL_BIN_DIR) + "/quillane32-render --true-colour --stretch 1920x1080 '" +
                          PerfPicture(kJpeg) + "' '" + (WorkFolder() / "render.ppm").string() + "'");
}

// djpeg, the library's own program, writing the full-colour picture to a file.
void BM_DjpegFullColourToFile(benchmark::State& state) {
    if (!PerfPictureReady(state, PerfPicture(kJpeg))) return;
    RunCommand(state, "djpeg -outfile '" + (WorkFolder() / "djpeg.ppm").string() + "' '" + PerfPicture(kJpeg) + "'");
}

}  // namespace

BENCHMARK(BM_ReaderTrueColour)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibraryFullColour)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReaderTrueColourWithProfile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Reader128Colours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderToolTrueColourOnto1920x1080)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DjpegFullColourToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(WorkFolder(), ignored);
    return 0;
}
