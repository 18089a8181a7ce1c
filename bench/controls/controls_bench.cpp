// The list control with 100,000 items (text on demand): filling it and painting it once in each
// arrangement, and switching arrangement with the items in place. The tree control: one
// expansion that inserts 10,000 folders, each with its placeholder, and paints.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeView>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/list_control.h"
#include "platform/framework/tree_control.h"

namespace {

// The list is built on the first call and never changes afterwards, so the address of each string
// stays fixed. Fill stores those addresses in the items and the text handler reads through them
// later, so growing or rebuilding this vector would leave them dangling. Names run from
// IMG_100000.jpg to IMG_199999.jpg, all of one length.
const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (int i = 0; i < 100000; ++i) all.push_back("IMG_" + std::to_string(100000 + i) + ".jpg");
        return all;
    }();
    return names;
}

std::unique_ptr<CListCtrl> MakeList(DWORD arrangement) {
    auto list = std::make_unique<CListCtrl>();
    list->resize(600, 400);
    list->InsertColumn(0, "Image Files", LVCFMT_LEFT, 125);
    list->ModifyStyle(LVS_TYPEMASK, arrangement);
    // lParam carries the address of a name from Names(), put there by Fill. strncpy leaves no
    // terminator when the name fills the room given, so the last byte of the buffer is set
    // separately.
    list->SetDispInfoHandler([](NMLVDISPINFO* info) {
        const auto* name = reinterpret_cast<const std::string*>(info->item.lParam);
        std::strncpy(info->item.pszText, name->c_str(), static_cast<std::size_t>(info->item.cchTextMax - 1));
        info->item.pszText[info->item.cchTextMax - 1] = '\0';
    });
    list->show();
    QApplication::processEvents();
    return list;
}

// Each item gets only a pointer and the text-callback marker, so no name is copied here; the
// handler set in MakeList supplies the text when it is asked for.
void Fill(CListCtrl& list) {
    const auto& names = Names();
    for (std::size_t i = 0; i < names.size(); ++i)
        list.InsertItem(static_cast<int>(i), LPSTR_TEXTCALLBACK, 0, reinterpret_cast<LPARAM>(&names[i]));
}

// Fill, then run the event loop until the first paint is done.
void BM_List100kFillAndPaint(benchmark::State& state) {
    const DWORD arrangement = static_cast<DWORD>(state.range(0));
    for (auto _ : state) {
        // Building and destroying the control stay outside the clock, which covers the filling and
        // the first paint.
        state.PauseTiming();
        auto list = MakeList(arrangement);
        state.ResumeTiming();
        Fill(*list);
        QApplication::processEvents();
        list->repaint();
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
}

void BM_List100kSwitchArrangement(benchmark::State& state) {
    auto list = MakeList(LVS_REPORT);
    Fill(*list);
    QApplication::processEvents();
    // The list starts in report arrangement, so the cycle begins with another one and each step is
    // a real change. The 30 iterations set below time each of the three arrangements ten times per
    // repetition.
    const DWORD order[] = {LVS_LIST, LVS_ICON, LVS_REPORT};
    int next = 0;
    for (auto _ : state) {
        list->ModifyStyle(LVS_TYPEMASK, order[next]);
        QApplication::processEvents();
        list->repaint();
        next = (next + 1) % 3;
    }
}

void BM_Tree10kFoldersExpand(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<CTreeCtrl>();
        tree->resize(300, 400);
        tree->ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
        HTREEITEM root = tree->InsertItem("/", 0, 0);
        // This empty child is the placeholder that gives the root something to expand; the handler
        // removes it before adding the real folders.
        tree->InsertItem("", 3, 3, root);
        tree->show();
        QApplication::processEvents();
        tree->SetExpandingHandler([&tree](const NMTREEVIEW& info) {
            tree->DeleteItem(tree->GetChildItem(info.itemNew.hItem));
            for (int i = 0; i < 10000; ++i) {
                std::string name = "folder" + std::to_string(i);
                // The inner call inserts the folder and its handle becomes the parent of the
                // placeholder, so one expansion makes 20,000 insertions.
                tree->InsertItem("", 3, 3, tree->InsertItem(name.c_str(), 3, 4, info.itemNew.hItem));
            }
            return FALSE;
        });
        state.ResumeTiming();
        tree->Expand(root, TVE_EXPAND);
        QApplication::processEvents();
        tree->repaint();
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_List100kFillAndPaint)->Arg(LVS_REPORT)->Arg(LVS_LIST)->Arg(LVS_ICON)->Unit(benchmark::kMillisecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_List100kSwitchArrangement)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Tree10kFoldersExpand)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that. A value already present wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
