/*
 * Runs the whole browser inside a test and lets the test drive it by settings and commands. Mounts
 * and settings are put in place first, then the application starts, and the panes are looked up in
 * the frame's widget tree. Later calls work through those pointers, and settling waits for picture
 * loading before it drains the event queue.
 */
#include "browser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include "browser_start.h"
#include "panes/drive_view.h"
#include "panes/file_view.h"
#include "panes/image_view.h"
#include "platform/framework/command.h"
#include "platform/framework/status_bar.h"
#include "shell/main_frame.h"

Browser::Browser(const Options& options, const std::vector<FixtureMount>& mounts,
                 const std::vector<std::string>& arguments)
    : Browser(SettingsOf(options), mounts, arguments) {}

Browser::Browser(const SettingsEntries& settings, const std::vector<FixtureMount>& mounts,
                 const std::vector<std::string>& arguments)
    : m_machine(mounts) {
    m_config.WriteSettings(settings);
    m_app = StartBrowserApp(arguments);
    // A failed start ends construction here, with no panes looked up and no spy attached; Command
    // and ApplyOptions use the frame unchecked, so they need a start that succeeded.
    if (!m_app) return;
    m_frame = MainFrameOf(*m_app);
    if (!m_frame) return;
    m_frame->resize(1000, 700);
    // The search covers nested children too, and the casts pick out the three panes by their C++
    // type.
    for (QWidget* widget : m_frame->findChildren<QWidget*>()) {
        if (auto* view = dynamic_cast<CImageView*>(widget)) m_image = view;
        if (auto* view = dynamic_cast<CDriveView*>(widget)) m_tree = view;
        if (auto* view = dynamic_cast<CFileView*>(widget)) m_list = view;
    }
    // Joins the document after start-up, so it sees only the updates sent from here on.
    m_spy = std::make_unique<UpdateSpy>();
    if (CDocument* doc = document()) doc->AddView(m_spy.get());
    Settle();
}

Browser::~Browser() {
    // The spy goes first, while the document it was added to still exists.
    m_spy.reset();
    m_app.reset();
}

CDocument* Browser::document() const { return m_image ? m_image->GetDocument() : nullptr; }

SettingsEntries SettingsOf(const Options& options) {
    return {
        {"TypeBMP", std::to_string(options.typeBMP)},
        {"TypeGIF", std::to_string(options.typeGIF)},
        {"TypeJPG", std::to_string(options.typeJPG)},
        {"TypePNG", std::to_string(options.typePNG)},
        {"TypeWEBP", std::to_string(options.typeWEBP)},
        {"TypeTIFF", std::to_string(options.typeTIFF)},
        {"TypeHEIC", std::to_string(options.typeHEIC)},
        {"TypeAVIF", std::to_string(options.typeAVIF)},
        {"Upright", std::to_string(options.upright)},
        {"Slides", std::to_string(options.slides)},
        {"FileView", std::to_string(options.fileView)},
        {"Floppy", std::to_string(options.floppy)},
        {"Local", std::to_string(options.local)},
        {"Network", std::to_string(options.network)},
        {"Removable", std::to_string(options.removable)},
    };
}

void Browser::ApplyOptions(const Options& options) {
    // The file has to be written before LoadOptions reads it, and the panes are refreshed only
    // after that.
    m_config.WriteSettings(SettingsOf(options));
    m_frame->LoadOptions();
    m_image->Refresh();
    m_tree->RefreshDrives();
    m_list->ApplyDefaultFormat();
    Settle();
}

BOOL Browser::Command(UINT id, CView* active) {
    m_frame->SetActiveView(active, TRUE);
    return m_frame->ExecuteCommand(id);
}

int Browser::CheckState(UINT id, CView* active) {
    // The active view is set first because it takes part in command routing.
    m_frame->SetActiveView(active, TRUE);
    CCmdUI ui(id);
    // -2 means that nothing answered the query, which keeps it apart from an unchecked 0.
    if (!m_frame->QueryCommand(&ui)) return -2;
    return ui.m_nCheck;
}

QString Browser::StatusText() const { return m_frame->GetStatusBar()->GetPaneText(0); }

void Browser::Settle() const {
    WaitForPictures();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// True once no image pane is loading, false after 60 seconds. Loading is tested before the clock,
// so a picture that finishes late still counts.
bool WaitForPictures() {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        bool loading = false;
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* pane = dynamic_cast<CImageView*>(widget); pane && pane->IsLoading()) loading = true;
        }
        if (!loading) return true;
        if (clock.elapsed() > 60000) return false;
        // Events must keep running during the wait, or work that completes through the event loop
        // could never end it.
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}
