// The reader side of the reader-against-library benchmarks: a whole Read of one file through
// a format class, as the image facade does it.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "perf_pictures.h"

template <class Reader>
void ReadThroughReader(benchmark::State& state, const std::string& path) {
    if (!PerfPictureReady(state, path)) return;
    for (auto _ : state) {
        Reader image(path);
        if (!image.Read("")) {
            state.SkipWithError("read failed");
            return;
        }
        benchmark::DoNotOptimize(image.GetBits());
    }
}
