// Folder search against plain readdir, on folders built once in the temporary folder:
//   - 100,000 files: a whole sorted search against one readdir pass;
//   - 10,000 subfolders, each holding a file and a folder: the tree's expansion (a search of the
//     folder, then a probe of every subfolder) against readdir of the folder plus one readdir of
//     every subfolder.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel/folder_search.h"

namespace fs = std::filesystem;

namespace {

// The marker file is written last, so a folder whose building was interrupted lacks it and is
// removed and rebuilt on the next run. A complete folder is reused, which keeps the slow creation
// to one run.
const std::string& FilesFolder() {
    static const std::string folder = [] {
        std::string path = (fs::temp_directory_path() / "quill-bench-100k-files").string();
        if (!fs::exists(path + "/.complete")) {
            fs::remove_all(path);
            fs::create_directories(path);
            // 7 shares no factor with 100000, so i * 7 % 100000 takes each value once: 100,000
            // different names, created out of name order (100000, 100007, 100014 and so on). This
            // gives the sorted search something to sort.
            for (int i = 0; i < 100000; ++i) std::ofstream(path + "/IMG_" + std::to_string(100000 + i * 7 % 100000) + ".jpg");
            std::ofstream(path + "/.complete");
        }
        return path;
    }();
    return folder;
}

const std::string& FoldersFolder() {
    static const std::string folder = [] {
        std::string path = (fs::temp_directory_path() / "quill-bench-10k-folders").string();
        if (!fs::exists(path + "/.complete")) {
            fs::remove_all(path);
            // The first pass also creates the parent folder, since create_directories makes the
            // missing levels above its target.
            for (int i = 0; i < 10000; ++i) {
                std::string sub = path + "/folder" + std::to_string(i);
                fs::create_directories(sub + "/inner");
                std::ofstream(sub + "/picture.jpg");
            }
            std::ofstream(path + "/.complete");
        }
        return path;
    }();
    return folder;
}

// Counts whatever readdir returns, including the marker file and the "." and ".." entries, so the
// result is larger than the number of pictures. A folder that can't be opened counts as 0.
long ReaddirCount(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    long count = 0;
    while (dirent* entry = ::readdir(dir)) count += entry->d_name[0] != 0;
    ::closedir(dir);
    return count;
}

void BM_Readdir100kFiles(benchmark::State& state) {
    const std::string& folder = FilesFolder();
    for (auto _ : state) benchmark::DoNotOptimize(ReaddirCount(folder));
}

void BM_FindFiles100kFiles(benchmark::State& state) {
    // Asking for the folder here builds it, if needed, before the timed loop starts.
    const std::string pattern = FilesFolder() + "/*.*";
    for (auto _ : state) {
        WIN32_FIND_DATA data;
        long files = 0;
        HFIND search = FindFirstFile(pattern.c_str(), &data);
        if (search != INVALID_HANDLE_VALUE) {
            // FindFirstFile has already filled data with the first match, so the body must run
            // once before FindNextFile is called.
            do files += !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
            while (FindNextFile(search, &data));
            FindClose(search);
        }
        benchmark::DoNotOptimize(files);
    }
}

void BM_Readdir10kFoldersEachRead(benchmark::State& state) {
    const std::string& folder = FoldersFolder();
    for (auto _ : state) {
        long count = 0;
        DIR* dir = ::opendir(folder.c_str());
        while (dirent* entry = ::readdir(dir)) {
            // Skipping names with a leading dot drops ".", ".." and the marker file; the 10,000
            // entries left are all folders that can be opened.
            if (entry->d_name[0] == '.') continue;
            count += ReaddirCount(folder + "/" + entry->d_name);
        }
        ::closedir(dir);
        benchmark::DoNotOptimize(count);
    }
}

void BM_Expand10kFoldersEachProbed(benchmark::State& state) {
    const std::string& folder = FoldersFolder();
    const std::string pattern = folder + "/*.*";
    for (auto _ : state) {
        long withSubfolders = 0;
        WIN32_FIND_DATA data;
        HFIND search = FindFirstFile(pattern.c_str(), &data);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                // The attribute test drops the marker file. "." and ".." are folders too and have
                // to be dropped by name, or the folder itself and its parent would be probed as
                // well. Inside do-while, continue goes to the condition, so the search still moves
                // on.
                if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || data.cFileName == "." || data.cFileName == "..")
                    continue;
                // Each subfolder holds both a folder and a file, so there is a subfolder to find
                // in every probe.
                withSubfolders += FolderHasSubfolder((folder + "/" + data.cFileName).c_str());
            } while (FindNextFile(search, &data));
            FindClose(search);
        }
        benchmark::DoNotOptimize(withSubfolders);
    }
}

}  // namespace

BENCHMARK(BM_Readdir100kFiles)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FindFiles100kFiles)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Readdir10kFoldersEachRead)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Expand10kFoldersEachProbed)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
