// Growing the main window while the image pane shows a 6000 x 4000 picture (24-bit BMP, and a
// JPEG, which the reader quantises to 8 bits with a palette), at its own size and stretched,
// and while the pane is empty: the time from the resize to the end of the repaint it causes.
//   - Window: the frame grows by 8 x 6 pixels and everything the grown window shows is painted
//     (the image pane, the tree, the list, the bars), as the window system asks for it.
//   - Pane: the image pane alone grows by 8 x 6 pixels and paints, for the breakdown.
// The window grows step by step from 1000 x 700, never back, as a drag does. Besides the mean
// time, each case reports the median of its steps, in real time and in processor time of the
// program (real time includes the display server's share and waits on a loaded machine). The
// pictures are written into a temporary folder when first needed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "panes/image_view.h"
#include "shell/main_frame.h"
#include "shell/resource.h"
#include "support/browser.h"
#include "support/paint_counter.h"
#include "support/picture_files.h"
#include "support/temp_folder.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr QSize kWindow(1000, 700);
constexpr QSize kGrowth(8, 6);

// The two large pictures, written when a benchmark first needs them.
class Pictures {
public:
    static Pictures& Get() {
        static Pictures pictures;
        return pictures;
    }
    std::string bmp() const { return folder_ / "photo.bmp"; }
    std::string jpeg() const { return folder_ / "photo.jpg"; }
    bool Ready() {
        if (!written_) {
            written_ = true;
            ready_ = WritePatternPicture(bmp(), PictureKind::Bmp, kWidth, kHeight) &&
                     WritePatternPicture(jpeg(), PictureKind::Jpeg, kWidth, kHeight);
        }
        return ready_;
    }

private:
    TempFolder folder_;
    bool written_ = false;
    bool ready_ = false;
};

// The browser, made once, gone before the application object.
std::unique_ptr<Browser> g_browser;
Browser& TheBrowser() {
    if (!g_browser) g_browser = std::make_unique<Browser>(Options{}, std::vector<FixtureMount>{});
    return *g_browser;
}

// Lets the frame take `size` and paints what the window system asks for, until the image pane
// has painted.
void ResizeWindow(Browser& browser, PaintCounter& paints, QSize size) {
    const int before = paints.count;
    browser.frame()->resize(size);
    for (int round = 0; round < 100 && paints.count == before; ++round) QApplication::processEvents();
}

// Shows `path` in the pane (the empty path empties it), stretched or not.
bool Prepare(benchmark::State& state, const std::string& path, bool stretch) {
    if (!path.empty() && !Pictures::Get().Ready()) {
        state.SkipWithError("the pictures could not be written");
        return false;
    }
    Browser& browser = TheBrowser();
    CImageView* view = browser.image();
    view->LoadImageFile(path.c_str());
    if (!WaitForPictures() || (view->GetImage() != nullptr) == path.empty()) {
        state.SkipWithError("the picture was not shown");
        return false;
    }
    if (browser.frame()->GetStretch() != (stretch ? TRUE : FALSE)) browser.Command(ID_IMAGE_STRETCH, view);
    browser.Settle();
    return true;
}

// Medians of the steps timed, in milliseconds, as counters of the benchmark.
class StepTimes {
public:
    void Start() {
        real_ = std::chrono::steady_clock::now();
        cpu_ = Cpu();
    }
    void Stop() {
        reals_.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - real_).count());
        cpus_.push_back(Cpu() - cpu_);
    }
    void Report(benchmark::State& state) {
        state.counters["median_ms"] = Median(reals_);
        state.counters["median_cpu_ms"] = Median(cpus_);
    }

private:
    static double Cpu() {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }
    static double Median(std::vector<double> values) {
        if (values.empty()) return 0;
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    }
    std::chrono::steady_clock::time_point real_;
    double cpu_ = 0;
    std::vector<double> reals_;
    std::vector<double> cpus_;
};

// Every iteration grows the window by one step to a size it never had before, as a drag does
// (the cases follow one another without going back, so each meets the memory a drag meets).
QSize g_window = kWindow;
QSize g_pane;

void BM_ResizeWindow(benchmark::State& state, std::string path, bool stretch) {
    if (!Prepare(state, path, stretch)) return;
    Browser& browser = TheBrowser();
    PaintCounter paints(browser.image());
    ResizeWindow(browser, paints, g_window);
    browser.Settle();
    StepTimes times;
    for (auto _ : state) {
        g_window += kGrowth;
        times.Start();
        ResizeWindow(browser, paints, g_window);
        times.Stop();
    }
    times.Report(state);
}

void BM_ResizePane(benchmark::State& state, std::string path, bool stretch) {
    if (!Prepare(state, path, stretch)) return;
    Browser& browser = TheBrowser();
    CImageView* view = browser.image();
    if (g_pane.isEmpty()) g_pane = view->size();
    view->resize(g_pane);
    view->repaint();
    StepTimes times;
    for (auto _ : state) {
        g_pane += kGrowth;
        times.Start();
        view->resize(g_pane);
        view->repaint();
        times.Stop();
    }
    times.Report(state);
}

constexpr int kRepeat = 20;

void Register() {
    const std::string bmp = Pictures::Get().bmp();
    const std::string jpeg = Pictures::Get().jpeg();
    struct Case {
        const char* name;
        std::string path;
        bool stretch;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"bmp24/own_size", bmp, false},
        {"bmp24/stretched", bmp, true},
        {"jpeg_palette/own_size", jpeg, false},
        {"jpeg_palette/stretched", jpeg, true},
    };
    for (const Case& c : cases) {
        benchmark::RegisterBenchmark((std::string("BM_ResizeWindow/") + c.name).c_str(), BM_ResizeWindow, c.path,
                                     c.stretch)
            ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRepeat);
        benchmark::RegisterBenchmark((std::string("BM_ResizePane/") + c.name).c_str(), BM_ResizePane, c.path,
                                     c.stretch)
            ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRepeat);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Register();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_browser.reset();
    return 0;
}
