// The panes on the sizes users meet, against the plain work underneath, in the same run:
//   - a folder of 100,000 picture files, from the tree's selection to the list's first paint
//     in each arrangement, against one readdir pass over the folder; switching arrangement;
//   - expanding a folder of 10,000 subfolders (each probed), against readdir of the folder
//     plus one readdir per subfolder;
//   - clicking a 6000x4000 JPEG, PNG, 24-bit BMP, WebP (lossy, lossless), TIFF (LZW strips,
//     deflate tiles), HEIC and AVIF to the picture painted in the image pane, against the render
//     tool on the same file (and the JPEG's read-and-draw in process); the JPEG once more in
//     True Colour.
// Run with --benchmark_repetitions=N for medians (and --benchmark_enable_random_interleaving=true
// to take a click and the render tool on its file in turn). Pictures: /tmp/perfimages (or the folder in
// QUILL_PERFIMAGES).
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <memory>
#include <string>

#include "../perf_pictures.h"
#include "picture/image.h"
#include "panes/drive_view.h"
#include "panes/file_view.h"
#include "panes/image_view.h"
#include "platform/kernel/folder_search.h"
#include "panes_fixture.h"
#include "platform/gdi/cdc.h"
#include "shell/main_frame.h"
#include "shell/resource.h"

namespace {

constexpr int kFiles = 100000;
constexpr int kSubfolders = 10000;
constexpr const char* kJpeg = "p24mp_base.jpg";
constexpr const char* kPng = "p24mp_rgb.png";
constexpr const char* kBmp = "p24mp_24bit.bmp";
// From bench/library_formats/make_pictures.sh.
constexpr const char* kWebp = "p24mp.webp";
constexpr const char* kWebpLossless = "p24mp_lossless.webp";
constexpr const char* kTiffStrips = "p24mp_lzw.tiff";
constexpr const char* kTiffTiles = "p24mp_tiles.tiff";
constexpr const char* kHeic = "p24mp.heic";
constexpr const char* kAvif = "p24mp.avif";

// The drive of the benchmarks: "files" (100,000 picture names), "folders" (10,000 folders,
// every other one holding a folder of its own), "empty", and "photo" with the large JPEG, PNG
// and BMP, and the WebP, TIFF, HEIC and AVIF pictures.
class Fixture {
public:
    static Fixture& Get() {
        static Fixture fixture;
        return fixture;
    }
    std::string files() const { return drive_ / "files"; }
    std::string folders() const { return drive_ / "folders"; }
    std::string empty() const { return drive_ / "empty"; }
    std::string photo() const { return drive_ / "photo"; }
    std::string jpeg() const { return jpeg_; }
    const std::string& root() const { return drive_.path(); }

private:
    Fixture() {
        MakeFolder(files());
        MakeFolder(folders());
        MakeFolder(empty());
        MakeFolder(photo());
        char name[64];
        for (int i = 0; i < kFiles; ++i) {
            std::snprintf(name, sizeof name, "/img%06d.%s", i, i % 2 ? "jpg" : "png");
            std::FILE* file = std::fopen((files() + name).c_str(), "wb");
            if (file) std::fclose(file);
        }
        for (int i = 0; i < kSubfolders; ++i) {
            std::snprintf(name, sizeof name, "/dir%05d", i);
            MakeFolder(folders() + name);
            if (i % 2) MakeFolder(folders() + name + "/inner");
            else WriteFile(folders() + name + "/note.txt", "x");
        }
        for (const char* picture :
             {kJpeg, kPng, kBmp, kWebp, kWebpLossless, kTiffStrips, kTiffTiles, kHeic, kAvif}) {
            if (!std::filesystem::is_regular_file(PerfPicture(picture))) continue;
            std::filesystem::create_symlink(PerfPicture(picture), photo() + "/" + picture);
            if (std::string(picture) == kJpeg) jpeg_ = photo() + "/" + picture;
        }
    }
    TempFolder drive_;
    std::string jpeg_;
};

// The browser over the fixture drive with everything listed; made once, gone before the
// application object.
std::unique_ptr<Browser> g_browser;
Browser& TheBrowser() {
    if (!g_browser) {
        Options options;
        options.typeWEBP = options.typeTIFF = options.typeHEIC = options.typeAVIF = 1;
        g_browser = std::make_unique<Browser>(options, RamDiskAt(Fixture::Get().root()));
        CTreeCtrl& tree = g_browser->tree()->GetTreeCtrl();
        tree.Expand(tree.GetRootItem(), TVE_EXPAND);
    }
    return *g_browser;
}

HTREEITEM TreeItem(Browser& browser, const char* name) {
    CTreeCtrl& tree = browser.tree()->GetTreeCtrl();
    for (HTREEITEM item = tree.GetChildItem(tree.GetRootItem()); item; item = tree.GetNextSiblingItem(item))
        if (tree.GetItemText(item) == name) return item;
    return nullptr;
}

// Everything queued runs, then the widget paints at once.
void PaintNow(QWidget* widget) {
    QApplication::processEvents();
    widget->repaint();
}

std::size_t ReaddirCount(const std::string& folder) {
    std::size_t count = 0;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (::readdir(dir)) ++count;
        ::closedir(dir);
    }
    return count;
}

void BM_PlainReaddir100k(benchmark::State& state) {
    const std::string folder = Fixture::Get().files();
    for (auto _ : state) benchmark::DoNotOptimize(ReaddirCount(folder));
}

// The program's folder search over the same folder (sorted, folder test), for the breakdown.
void BM_FolderSearch100k(benchmark::State& state) {
    const std::string pattern = Fixture::Get().files() + "/*.*";
    for (auto _ : state) {
        WIN32_FIND_DATA data;
        std::size_t count = 0;
        HFIND search = FindFirstFile(pattern.c_str(), &data);
        if (search != INVALID_HANDLE_VALUE) {
            do ++count;
            while (FindNextFile(search, &data));
            FindClose(search);
        }
        benchmark::DoNotOptimize(count);
    }
}

// The list's own listing of the folder (search, filter, records, items), without painting.
void BM_ScanFolderOnly(benchmark::State& state) {
    CFileView* list = TheBrowser().list();
    const std::string files = Fixture::Get().files();
    const std::string empty = Fixture::Get().empty();
    for (auto _ : state) {
        state.PauseTiming();
        list->OnUpdate(nullptr, reinterpret_cast<LPARAM>(empty.c_str()), nullptr);
        QApplication::processEvents();
        state.ResumeTiming();
        list->OnUpdate(nullptr, reinterpret_cast<LPARAM>(files.c_str()), nullptr);
    }
}

// Tree selection of the 100,000-file folder to the list's first paint, in arrangement `style`.
void BM_SelectToFirstPaint(benchmark::State& state, DWORD style) {
    Browser& shown = TheBrowser();
    CFileView* list = shown.list();
    CTreeCtrl& tree = shown.tree()->GetTreeCtrl();
    HTREEITEM files = TreeItem(shown, "files");
    HTREEITEM empty = TreeItem(shown, "empty");
    list->ModifyStyle(LVS_TYPEMASK, style);
    for (auto _ : state) {
        state.PauseTiming();
        tree.SelectItem(empty);
        PaintNow(list->GetListCtrl().ActiveView()->viewport());
        state.ResumeTiming();
        tree.SelectItem(files);
        PaintNow(list->GetListCtrl().ActiveView()->viewport());
    }
    if (list->GetListCtrl().GetItemCount() != kFiles) state.SkipWithError("the list does not hold every file");
}

// Switching among report, list and icon with 100,000 items listed, to the first paint.
void BM_SwitchArrangement(benchmark::State& state) {
    Browser& browser = TheBrowser();
    CFileView* list = browser.list();
    browser.tree()->GetTreeCtrl().SelectItem(TreeItem(browser, "files"));
    PaintNow(list->GetListCtrl().ActiveView()->viewport());
    const DWORD cycle[] = {LVS_REPORT, LVS_LIST, LVS_ICON};
    int next = 0;
    for (auto _ : state) {
        list->ModifyStyle(LVS_TYPEMASK, cycle[next]);
        next = (next + 1) % 3;
        PaintNow(list->GetListCtrl().ActiveView()->viewport());
    }
}

void BM_PlainReaddirWithSubfolders10k(benchmark::State& state) {
    const std::string folder = Fixture::Get().folders();
    for (auto _ : state) {
        std::size_t count = 0;
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (dirent* entry = ::readdir(dir)) {
                if (entry->d_name[0] == '.') continue;
                count += ReaddirCount(folder + "/" + entry->d_name);
            }
            ::closedir(dir);
        }
        benchmark::DoNotOptimize(count);
    }
}

void BM_Expand10k(benchmark::State& state) {
    Browser& browser = TheBrowser();
    CTreeCtrl& tree = browser.tree()->GetTreeCtrl();
    HTREEITEM folders = TreeItem(browser, "folders");
    for (auto _ : state) {
        tree.Expand(folders, TVE_EXPAND);
        state.PauseTiming();
        if (tree.GetCount() < kSubfolders) state.SkipWithError("the folders were not listed");
        tree.Expand(folders, TVE_COLLAPSE);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// A click on a large picture in the list to the picture painted in the image pane: the loader
// reads it on its worker, the pane takes it and paints. Every click comes after the pane was
// emptied, as when one picture of a folder replaces another.
void BM_ClickToFirstPaint(benchmark::State& state, const char* name) {
    if (!PerfPictureReady(state, PerfPicture(name))) return;
    Browser& browser = TheBrowser();
    CFileView* list = browser.list();
    browser.tree()->GetTreeCtrl().SelectItem(TreeItem(browser, "photo"));
    list->ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
    PaintNow(list->GetListCtrl().ActiveView()->viewport());
    int index = 0;
    while (index < list->GetListCtrl().GetItemCount() && list->GetListCtrl().GetItemText(index, 0) != name) ++index;
    const QPoint item = ItemCentre(list, index);
    for (auto _ : state) {
        state.PauseTiming();
        browser.image()->LoadImageFile("");  // empty: the pane empties at once
        PaintNow(browser.image());
        state.ResumeTiming();
        ClickList(list, item);
        while (browser.image()->IsLoading()) {
            QApplication::processEvents(QEventLoop::AllEvents, 2);
            QThread::usleep(200);
        }
        PaintNow(browser.image());
        if (!browser.image()->GetImage()) {
            state.SkipWithError("the picture was not shown");
            return;
        }
    }
}

// The same click on the JPEG with True Colour on (the command as the user gives it), against
// the click above in 128 colours; True Colour is off again afterwards.
void BM_ClickToFirstPaintTrueColour(benchmark::State& state) {
    Browser& browser = TheBrowser();
    auto setTrueColour = [&](bool on) {
        if ((browser.frame()->GetTrueColour() != 0) == on) return;
        browser.frame()->ExecuteCommand(ID_IMAGE_TRUECOLOUR);  // reads the shown picture again
        while (browser.image()->IsLoading()) {
            QApplication::processEvents(QEventLoop::AllEvents, 2);
            QThread::usleep(200);
        }
    };
    setTrueColour(true);
    BM_ClickToFirstPaint(state, kJpeg);
    if (browser.image()->GetImage() && browser.image()->GetImage()->GetImpl()->GetBitsPerPixel() != 24)
        state.SkipWithError("the picture was not shown in True Colour");
    setTrueColour(false);
}

// The render tool, a process of its own, on the same file (its picture goes to /dev/null).
void BM_RenderTool(benchmark::State& state, const char* name) {
    if (!PerfPictureReady(state, PerfPicture(name))) return;
    const std::string command =
        std::string(QUILL_BIN_DIR) + "/quillane32-render '" + Fixture::Get().photo() + "/" + name + "' /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("the render tool failed");
}

// What the render tool does, in process: read through the facade, draw 1:1 into memory.
void BM_ReadAndDrawInProcess(benchmark::State& state) {
    if (!PerfPictureReady(state, PerfPicture(kJpeg))) return;
    for (auto _ : state) {
        CImage image(Fixture::Get().jpeg(), IMAGE_JPG);
        CMemoryDC dc(image.GetWidth(), image.GetHeight());
        if (CPalette* palette = image.GetPalette()) {
            dc.SelectPalette(palette, TRUE);
            dc.RealizePalette();
        }
        image.Draw(&dc, 0, 0, -1, -1, 0, 0);
        benchmark::DoNotOptimize(dc.Pixel(0, 0));
    }
}

constexpr int kRepeat = 5;

BENCHMARK(BM_PlainReaddir100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRepeat);
BENCHMARK(BM_FolderSearch100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRepeat);
BENCHMARK(BM_ScanFolderOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRepeat);
BENCHMARK_CAPTURE(BM_SelectToFirstPaint, report, LVS_REPORT)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRepeat);
BENCHMARK_CAPTURE(BM_SelectToFirstPaint, list, LVS_LIST)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRepeat);
BENCHMARK_CAPTURE(BM_SelectToFirstPaint, icon, LVS_ICON)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRepeat);
BENCHMARK(BM_SwitchArrangement)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3 * kRepeat);
BENCHMARK(BM_PlainReaddirWithSubfolders10k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRepeat);
BENCHMARK(BM_Expand10k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRepeat);
BENCHMARK_CAPTURE(BM_ClickToFirstPaint, jpeg, kJpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRepeat);
BENCHMARK(BM_ClickToFirstPaintTrueColour)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRepeat);
BENCHMARK_CAPTURE(BM_ClickToFirstPaint, png, kPng)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRepeat);
BENCHMARK_CAPTURE(BM_ClickToFirstPaint, bmp, kBmp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRepeat);
BENCHMARK_CAPTURE(BM_RenderTool, jpeg, kJpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRepeat);
// The newer formats, each click beside the render tool on its file.
#define QUILL_CLICK_AND_RENDER(name, picture)                                                                    \
    BENCHMARK_CAPTURE(BM_ClickToFirstPaint, name, picture)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRepeat); \
    BENCHMARK_CAPTURE(BM_RenderTool, name, picture)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRepeat)
QUILL_CLICK_AND_RENDER(webp_lossy, kWebp);
QUILL_CLICK_AND_RENDER(webp_lossless, kWebpLossless);
QUILL_CLICK_AND_RENDER(tiff_lzw_strips, kTiffStrips);
QUILL_CLICK_AND_RENDER(tiff_deflate_tiles, kTiffTiles);
QUILL_CLICK_AND_RENDER(heic, kHeic);
QUILL_CLICK_AND_RENDER(avif, kAvif);
BENCHMARK(BM_ReadAndDrawInProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRepeat);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Fixture::Get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_browser.reset();
    return 0;
}
