// The program as the user starts it, on the offscreen platform: a settings file, an imaginary
// machine, the application object and its frame with the three panes.
#pragma once

#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "config_home.h"
#include "fixture_machine.h"
#include "platform/types.h"
#include "update_spy.h"

class CDocument;
class CMainFrame;
class CImageView;
class CDriveView;
class CFileView;
class CQuillane32App;
class CView;

// The options that the tests set in the settings file before the program starts.
struct Options {
    int typeBMP = 1, typeGIF = 1, typeJPG = 1, typePNG = 1;
    int typeWEBP = 0, typeTIFF = 0, typeHEIC = 0, typeAVIF = 0;
    int floppy = 0, local = 1, network = 0, removable = 0;
    int fileView = -1;
    int slides = 1;
    int upright = 1;
};

// All fifteen options as settings entries.
SettingsEntries SettingsOf(const Options& options);

class Browser {
public:
    // `mounts` replace the machine's mount table for the tree (none: an empty machine);
    // `arguments` are the program's command line after its name.
    Browser(const Options& options, const std::vector<FixtureMount>& mounts,
            const std::vector<std::string>& arguments = {});
    // Started on a settings file of just these entries (the options left out take their defaults).
    Browser(const SettingsEntries& settings, const std::vector<FixtureMount>& mounts,
            const std::vector<std::string>& arguments = {});
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    bool started() const { return m_frame != nullptr; }
    CMainFrame* frame() const { return m_frame; }
    CImageView* image() const { return m_image; }
    CDriveView* tree() const { return m_tree; }
    CFileView* list() const { return m_list; }
    CDocument* document() const;
    UpdateSpy& spy() { return *m_spy; }
    const ConfigHome& config() const { return m_config; }

    // Rewrites the settings file and lets the frame read it again, as a confirmed options
    // sheet does, then tells the panes in the frame's order.
    void ApplyOptions(const Options& options);
    // Carries out a command through the frame's routing, with `active` as the active view.
    BOOL Command(UINT id, CView* active);
    // Asks the route for a command's state; the check state (-1 when none was set).
    int CheckState(UINT id, CView* active);
    // The text of the status bar's message pane.
    QString StatusText() const;
    // Lets queued events (layout, paints, deferred list publishing) run, and waits for the
    // pictures being read (WaitForPictures).
    void Settle() const;

private:
    ConfigHome m_config;
    FixtureMachine m_machine;
    std::unique_ptr<CQuillane32App> m_app;
    CMainFrame* m_frame = nullptr;
    CImageView* m_image = nullptr;
    CDriveView* m_tree = nullptr;
    CFileView* m_list = nullptr;
    std::unique_ptr<UpdateSpy> m_spy;
};

// Lets events run until every image pane has taken the picture it was asked for (pictures are
// read on the loader's worker); at most 60 seconds. False when a read was still pending then.
bool WaitForPictures();
