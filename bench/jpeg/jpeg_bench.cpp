// The JPEG reader's whole Read against libjpeg doing the same work directly: decode with
// two-pass quantisation to 128 colours (greyscale: plain levels) into a picture-sized buffer.
// Wall time and the whole process's processor time (the reader counts colours on a second
// thread). Also the peak memory of reading the 6000 x 4000 colour pictures, measured in a child
// process.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include "formats/jpeg.h"
#include "formats/jpeg_library.h"
#include "../reader_read.h"

namespace {

const std::string kFolder = PerfPictureFolder() + "/";

void ReaderRead(benchmark::State& state, const std::string& name) {
    ReadThroughReader<CJpegImpl>(state, kFolder + name);
}

// libjpeg alone: the same parameters, rows written into one buffer of the picture's size.
void LibraryDecode(benchmark::State& state, const std::string& name) {
    const std::string path = kFolder + name;
    if (!PerfPictureReady(state, path)) return;
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) {
            state.SkipWithError("cannot open");
            return;
        }
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        // The error manager has to be in place before jpeg_create_decompress, which may already
        // report through it.
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, 1);
        // jpeg_read_header fills in the defaults, two-pass quantisation among them, and
        // jpeg_start_decompress fixes them, so these settings must come between the two. Greyscale
        // needs no colour reduction; both cases give one byte per pixel.
        if (info.jpeg_color_space != JCS_GRAYSCALE) {
            info.quantize_colors = 1;
            info.desired_number_of_colors = 128;
        }
        // With two-pass quantisation this call already goes through the whole picture to choose
        // the colours; the loop below then fetches the mapped rows.
        jpeg_start_decompress(&info);
        // Rounds the row up to a multiple of 4 bytes, as in a DIB: 1921 would become 1924, while
        // 6000 and 1920 stay as they are.
        const std::size_t rowBytes = (info.output_width * info.output_components + 3u) & ~3u;
        std::unique_ptr<JSAMPLE[]> pixels(new JSAMPLE[rowBytes * info.output_height]);
        while (info.output_scanline < info.output_height) {
            // Rows are stored bottom-up, so scanline 0 goes to the end of the buffer.
            // jpeg_read_scanlines advances output_scanline, which is what moves the row and ends
            // the loop.
            JSAMPROW row = pixels.get() + rowBytes * (info.output_height - 1 - info.output_scanline);
            jpeg_read_scanlines(&info, &row, 1);
        }
        benchmark::DoNotOptimize(pixels.get());
        // The colour map belongs to the decompressor and has to be used before
        // jpeg_destroy_decompress frees it.
        benchmark::DoNotOptimize(info.colormap);
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        // libjpeg leaves a stdio source open, so closing it is up to the caller.
        std::fclose(file);
    }
}

// On Linux ru_maxrss is in kilobytes. It is a high-water mark that doesn't fall when memory is
// freed, which is why an earlier large benchmark in the same process would hide the cost of a
// read.
long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Peak resident memory added by one Read, measured in a fresh copy of this program (run
// with --peak FILE) so that nothing the benchmarks did before counts.
void PeakMemory(benchmark::State& state, const std::string& name) {
    char self[4096] = {};
    // readlink writes no terminator; the zeroed array and the byte held back supply it.
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
        state.SkipWithError("cannot find this program");
        return;
    }
    if (!PerfPictureReady(state, kFolder + name)) return;
    const std::string command = std::string(self) + " --peak " + kFolder + name;
    for (auto _ : state) {
        std::FILE* child = popen(command.c_str(), "r");
        long before = 0, after = 0, block = 0;
        // The child prints one line: peak before, peak after (-1 if the read failed) and the size
        // of the pixel block. A child that didn't start leaves got at 0 and fails the same test.
        const int got = child ? std::fscanf(child, "%ld %ld %ld", &before, &after, &block) : 0;
        if (child) pclose(child);
        if (got != 3 || after < 0) {
            state.SkipWithError("measurement failed");
            return;
        }
        // The peaks are in kilobytes and the block in bytes, hence one division by 1024 against
        // two. A block of 24,000,000 bytes shows as 22.9 MiB.
        state.counters["peak_added_MiB"] = (after - before) / 1024.0;
        state.counters["block_MiB"] = block / 1024.0 / 1024.0;
    }
}

// Runs in the child. The first peak is taken before the reader exists, so the difference covers
// its construction as well as the read. Failure reaches the parent through the -1, as the exit
// status isn't looked at there.
int MeasurePeak(const char* path) {
    const long before = PeakKilobytes();
    CJpegImpl image(path);
    const BOOL read = image.Read("");
    std::printf("%ld %ld %ld\n", before, read ? PeakKilobytes() : -1L,
                static_cast<long>(image.GetRowBytes()) * image.GetHeight());
    return read ? 0 : 1;
}

}  // namespace

// Processor time is taken for the whole process so that work on other threads counts too, while
// wall time decides how many iterations run. Each reader benchmark is followed by the library's on
// the same picture.
BENCHMARK_CAPTURE(ReaderRead, base_6000x4000, std::string("p24mp_base.jpg"))->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(LibraryDecode, base_6000x4000, std::string("p24mp_base.jpg"))->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(ReaderRead, prog_6000x4000, std::string("p24mp_prog.jpg"))->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(LibraryDecode, prog_6000x4000, std::string("p24mp_prog.jpg"))->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(ReaderRead, full_chroma_6000x4000, std::string("p24mp_444.jpg"))->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(LibraryDecode, full_chroma_6000x4000, std::string("p24mp_444.jpg"))->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(ReaderRead, grey_6000x4000, std::string("p24mp_grey.jpg"))->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(LibraryDecode, grey_6000x4000, std::string("p24mp_grey.jpg"))->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(ReaderRead, base_1920x1080, std::string("p2mp_base.jpg"))->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(LibraryDecode, base_1920x1080, std::string("p2mp_base.jpg"))->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(ReaderRead, prog_1920x1080, std::string("p2mp_prog.jpg"))->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(LibraryDecode, prog_1920x1080, std::string("p2mp_prog.jpg"))->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(ReaderRead, full_chroma_1920x1080, std::string("p2mp_444.jpg"))->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(LibraryDecode, full_chroma_1920x1080, std::string("p2mp_444.jpg"))->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(ReaderRead, grey_1920x1080, std::string("p2mp_grey.jpg"))->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(LibraryDecode, grey_1920x1080, std::string("p2mp_grey.jpg"))->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
// One iteration is enough: the results are the counters, and the time shown is mostly that of
// starting and running the child.
BENCHMARK_CAPTURE(PeakMemory, base_6000x4000, std::string("p24mp_base.jpg"))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PeakMemory, prog_6000x4000, std::string("p24mp_prog.jpg"))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PeakMemory, full_chroma_6000x4000, std::string("p24mp_444.jpg"))->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Handled before the benchmark library starts, so the child runs no benchmarks and its output
    // holds just the numbers PeakMemory parses.
    if (argc == 3 && std::string(argv[1]) == "--peak") return MeasurePeak(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
