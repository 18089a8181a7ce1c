// The cost of turning a photo upright: the JPEG reader's whole Read of a 6000 x 4000 picture
// whose orientation tag asks for a quarter turn, against the same file without the tag, in
// 128 colours, in True Colour and in grey. Also the peak memory of both reads, each measured
// in a fresh child process. The tagged copies are made at start in the temporary folder
// (the picture files themselves by bench/make_pictures.sh) and removed at the end.
//
// Medians and their ratio, interleaved so that a busy machine weighs on both alike:
//     bench_turn --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true \
//                --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "formats/jpeg.h"
#include "../perf_pictures.h"

namespace {

// An APP1 segment whose EXIF block carries only the orientation tag (Intel byte order).
std::vector<std::uint8_t> OrientationSegment(int tag) {
    const std::uint8_t t = static_cast<std::uint8_t>(tag);
    return {0xFF, 0xE1, 0x00, 32,                                       // marker, length 32
            'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0,     // header, first directory at 8
            1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, t, 0, 0, 0, 0, 0, 0, 0};  // one SHORT entry, no next
}

// `name` from the picture folder with the tag put behind its start marker, in the temporary
// folder; empty when the picture is missing.
std::string TaggedCopy(const std::string& name, int tag) {
    std::ifstream in(PerfPicture(name), std::ios::binary);
    if (!in) return {};
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const char* base = std::getenv("TMPDIR");
    const std::string path = std::string(base && *base ? base : "/tmp") + "/quill-turn-" +
                             std::to_string(getpid()) + "-" + std::to_string(tag) + "-" + name;
    std::ofstream out(path, std::ios::binary);
    const std::vector<std::uint8_t> segment = OrientationSegment(tag);
    out.write(bytes.data(), 2);
    out.write(reinterpret_cast<const char*>(segment.data()), static_cast<std::streamsize>(segment.size()));
    out.write(bytes.data() + 2, static_cast<std::streamsize>(bytes.size() - 2));
    return out ? path : std::string();
}

struct Pictures {
    std::string base, turnedBase, grey, turnedGrey;
    Pictures()
        : base(PerfPicture("p24mp_base.jpg")), turnedBase(TaggedCopy("p24mp_base.jpg", 6)),
          grey(PerfPicture("p24mp_grey.jpg")), turnedGrey(TaggedCopy("p24mp_grey.jpg", 6)) {}
    ~Pictures() {
        std::error_code ignored;
        if (!turnedBase.empty()) std::filesystem::remove(turnedBase, ignored);
        if (!turnedGrey.empty()) std::filesystem::remove(turnedGrey, ignored);
    }
};

const Pictures& ThePictures() {
    static const Pictures pictures;
    return pictures;
}

void Read(benchmark::State& state, const std::string& path, bool trueColour, int expectedWidth) {
    if (path.empty() || !PerfPictureReady(state, path)) {
        if (path.empty()) state.SkipWithError("missing picture (make the pictures with bench/make_pictures.sh)");
        return;
    }
    ReadOptions options;
    options.trueColour = trueColour;
    for (auto _ : state) {
        CJpegImpl image(path);
        image.SetReadOptions(options);
        if (!image.Read("") || image.GetWidth() != expectedWidth) {
            state.SkipWithError("read failed, or not turned as expected");
            return;
        }
        benchmark::DoNotOptimize(image.GetBits());
    }
}

void Stored(benchmark::State& state, bool grey, bool trueColour) {
    Read(state, grey ? ThePictures().grey : ThePictures().base, trueColour, 6000);
}

void QuarterTurn(benchmark::State& state, bool grey, bool trueColour) {
    Read(state, grey ? ThePictures().turnedGrey : ThePictures().turnedBase, trueColour, 4000);
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Peak resident memory added by one Read, in a fresh copy of this program (--peak FILE TRUE).
void PeakMemory(benchmark::State& state, bool turned, bool trueColour) {
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
        state.SkipWithError("cannot find this program");
        return;
    }
    const std::string& path = turned ? ThePictures().turnedBase : ThePictures().base;
    if (path.empty() || !PerfPictureReady(state, path)) return;
    const std::string command = std::string(self) + " --peak " + path + (trueColour ? " 1" : " 0");
    for (auto _ : state) {
        std::FILE* child = popen(command.c_str(), "r");
        long before = 0, after = 0, block = 0;
        const int got = child ? std::fscanf(child, "%ld %ld %ld", &before, &after, &block) : 0;
        if (child) pclose(child);
        if (got != 3 || after < 0) {
            state.SkipWithError("measurement failed");
            return;
        }
        state.counters["peak_added_MiB"] = (after - before) / 1024.0;
        state.counters["picture_MiB"] = block / 1024.0 / 1024.0;
    }
}

int MeasurePeak(const char* path, bool trueColour) {
    const long before = PeakKilobytes();
    CJpegImpl image(path);
    ReadOptions options;
    options.trueColour = trueColour;
    image.SetReadOptions(options);
    const BOOL read = image.Read("");
    std::printf("%ld %ld %ld\n", before, read ? PeakKilobytes() : -1L,
                static_cast<long>(image.GetRowBytes()) * image.GetHeight());
    return read ? 0 : 1;
}

}  // namespace

BENCHMARK_CAPTURE(Stored, colours_6000x4000, false, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(QuarterTurn, colours_6000x4000, false, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Stored, true_colour_6000x4000, false, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(QuarterTurn, true_colour_6000x4000, false, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Stored, grey_6000x4000, true, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(QuarterTurn, grey_6000x4000, true, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(PeakMemory, stored_colours, false, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PeakMemory, turned_colours, true, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PeakMemory, stored_true_colour, false, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PeakMemory, turned_true_colour, true, true)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--peak") return MeasurePeak(argv[2], argv[3][0] == '1');
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
