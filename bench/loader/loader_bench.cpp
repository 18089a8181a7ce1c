// What a user feels while pictures load, measured on the real image pane with a heartbeat
// timer on the user-interface thread, reading on the loader's worker against reading on the
// user-interface thread (the facade called there, as the pane once did), in the same run:
//   - Stall/<file>/{worker,ui}: the longest gap between heartbeats while a 6000x4000 picture
//     loads and is taken by the pane (the reported time is that gap);
//   - LastOfSixClicks: six quick requests of large files, from the last one to its picture,
//     against SingleLoad of the same file;
//   - SlideTick/{readAhead,ui}: from a slide's broadcast to its picture painted, once the read
//     ahead has finished, against reading it then.
// Run with --benchmark_repetitions=N for medians. Pictures: /tmp/perfimages (or the folder in
// QUILL_PERFIMAGES), made by the benchmark pictures script.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <memory>
#include <cstdlib>
#include <string>
#include <vector>

#include "../perf_pictures.h"
#include "picture/image.h"
#include "picture/image_type.h"
#include "panes/image_view.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string Picture(const char* name) { return PerfPicture(name); }

CImageView& Pane() {
    static CImageView* view = [] {
        auto* pane = new CImageView;
        pane->resize(600, 500);
        pane->show();
        return pane;
    }();
    return *view;
}

// Lets events run until `done`; at most 60 seconds.
template <class Done>
void RunUntil(Done done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 2);
        QThread::usleep(200);
    }
}

// Beats every millisecond on the user-interface thread and keeps the longest gap.
class Heartbeat {
public:
    Heartbeat() {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const auto now = Clock::now();
            longest = std::max(longest, std::chrono::duration<double>(now - last).count());
            last = now;
        });
    }
    void Start() {
        longest = 0;
        last = Clock::now();
        timer.start();
    }
    double Stop() {
        timer.stop();
        return longest;
    }

private:
    QTimer timer;
    Clock::time_point last;
    double longest = 0;
};

void Empty(CImageView& view) {
    view.LoadImageFile("");
    QApplication::processEvents();
}

bool Shows(CImageView& view, int width) { return view.GetImage() && view.GetImage()->GetWidth() == width; }

// The peer: the picture read here and now, on the user-interface thread.
std::unique_ptr<CImage> ReadHere(const std::string& path) {
    auto picture = std::make_unique<CImage>(path, ImageTypeFromPath(path));
    if (!picture->HasPixels()) picture.reset();
    return picture;
}

void Stall(benchmark::State& state, const char* name, bool worker) {
    CImageView& view = Pane();
    const std::string path = Picture(name);
    if (!PerfPictureReady(state, path)) return;
    Heartbeat heart;
    for (auto _ : state) {
        Empty(view);
        std::unique_ptr<CImage> here;
        heart.Start();
        const auto start = Clock::now();
        QTimer::singleShot(0, [&] {
            if (worker)
                view.LoadImageFile(path.c_str());
            else
                here = ReadHere(path);
        });
        RunUntil([&] { return view.GetImage() != nullptr || here; });
        view.repaint();
        const bool done = view.GetImage() != nullptr || here;
        const double loaded = std::chrono::duration<double>(Clock::now() - start).count();
        // Let the heartbeat beat once more, so a load that blocked the loop is counted.
        QElapsedTimer settle;
        settle.start();
        RunUntil([&] { return settle.elapsed() >= 20; });
        state.SetIterationTime(heart.Stop());
        state.counters["load_ms"] = loaded * 1000;
        if (!done) state.SkipWithError("the picture was not shown");
    }
}

void LastOfSixClicks(benchmark::State& state) {
    CImageView& view = Pane();
    const char* others[] = {"p24mp_444.jpg", "p24mp_prog.jpg", "p24mp_grey.jpg", "p24mp_rgb.png", "p24mp.gif"};
    const std::string last = Picture("p24mp_base.jpg");
    for (const char* name : others)
        if (!PerfPictureReady(state, Picture(name))) return;
    if (!PerfPictureReady(state, last)) return;
    for (auto _ : state) {
        Empty(view);
        for (const char* name : others) {
            view.LoadImageFile(Picture(name).c_str());
            // A quick click: the next one comes a few tens of milliseconds later.
            const auto until = Clock::now() + std::chrono::milliseconds(40);
            RunUntil([&] { return Clock::now() >= until; });
        }
        const auto start = Clock::now();
        view.LoadImageFile(last.c_str());
        RunUntil([&] { return !view.IsLoading(); });
        view.repaint();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!Shows(view, 6000)) state.SkipWithError("the last picture was not shown");
    }
}

void SingleLoad(benchmark::State& state) {
    CImageView& view = Pane();
    const std::string path = Picture("p24mp_base.jpg");
    if (!PerfPictureReady(state, path)) return;
    for (auto _ : state) {
        Empty(view);
        const auto start = Clock::now();
        view.LoadImageFile(path.c_str());
        RunUntil([&] { return !view.IsLoading(); });
        view.repaint();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!Shows(view, 6000)) state.SkipWithError("the picture was not shown");
    }
}

void SlideTick(benchmark::State& state, bool readAhead) {
    CImageView& view = Pane();
    const std::string shown = Picture("p2mp_base.jpg");
    const std::string next = Picture("p24mp_base.jpg");
    if (!PerfPictureReady(state, shown) || !PerfPictureReady(state, next)) return;
    for (auto _ : state) {
        view.LoadImageFile(shown.c_str());
        RunUntil([&] { return !view.IsLoading(); });
        if (readAhead) {
            view.ReadAhead(next);
            RunUntil([&] { return view.HasReadAhead(next) == TRUE; });
        }
        const auto start = Clock::now();
        std::unique_ptr<CImage> here;
        if (readAhead)
            view.LoadImageFile(next.c_str());
        else
            here = ReadHere(next);
        RunUntil([&] { return !view.IsLoading(); });
        view.repaint();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!(readAhead ? Shows(view, 6000) : here && here->GetWidth() == 6000))
            state.SkipWithError("the slide was not shown");
    }
}

}  // namespace

BENCHMARK_CAPTURE(Stall, jpeg_worker, "p24mp_base.jpg", true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Stall, jpeg_ui, "p24mp_base.jpg", false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Stall, png_worker, "p24mp_rgb.png", true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Stall, png_ui, "p24mp_rgb.png", false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Stall, gif_worker, "p24mp.gif", true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Stall, gif_ui, "p24mp.gif", false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LastOfSixClicks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SingleLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(SlideTick, readAhead, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(SlideTick, ui, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
