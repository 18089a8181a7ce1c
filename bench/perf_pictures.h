// The benchmark pictures: made by bench/make_pictures.sh into /tmp/perfimages, or into the
// folder named by QUILL_PERFIMAGES. Each benchmark looks for its own picture and is skipped, saying
// which file is missing, when it is not there; nothing waits for the script.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string PerfPictureFolder() {
    const char* folder = std::getenv("QUILL_PERFIMAGES");
    return folder && *folder ? folder : "/tmp/perfimages";
}

inline std::string PerfPicture(const std::string& name) { return PerfPictureFolder() + "/" + name; }

// True when `path` is a file; otherwise the benchmark is marked skipped with the reason.
inline bool PerfPictureReady(benchmark::State& state, const std::string& path) {
    if (std::filesystem::is_regular_file(path)) return true;
    state.SkipWithError(("missing " + path + " (make the pictures with bench/make_pictures.sh)").c_str());
    return false;
}
