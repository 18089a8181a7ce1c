// What the pane tests stand on: temporary folders and files written at test time, a machine
// of our own (mount table and sysfs fixtures) for the drive tree, the settings file, and the
// real program (application, frame, document and panes) started on the offscreen platform.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "platform/framework/command.h"
#include "platform/framework/view.h"

class CMainFrame;
class CImageView;
class CDriveView;
class CFileView;
class CWinApp;
class QSplitter;

// A folder under the temporary area, removed with everything in it (permissions restored
// first) when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void MakeFolder(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// A picture file in the format its name's extension says (PNG, JPEG or 24-bit BMP), written
// by Qt so that our readers meet files from another writer.
void WritePicture(const std::string& path, const QImage& picture);
// A picture of the given size whose every pixel differs from its neighbours: red = x, green =
// y, blue = x ^ y (all modulo 256).
QImage Gradient(int width, int height);

// The options that the tests set in the settings file before the program starts.
struct Options {
    int typeBMP = 1, typeGIF = 1, typeJPG = 1, typePNG = 1;
    int floppy = 0, local = 1, network = 0, removable = 0;
    int fileView = -1;
    int slides = 1;
};

// One mount of the imaginary machine.
struct FixtureMount {
    std::string mountPoint;
    std::string fsType;
    std::string source;
};

// Records every update broadcast that reaches it: it is attached to the document like a pane.
class UpdateSpy : public CView {
public:
    void OnUpdate(CView* sender, LPARAM hint, void*) override {
        senders.push_back(sender);
        paths.push_back(hint ? std::string(reinterpret_cast<const char*>(hint)) : std::string("<0>"));
    }
    std::vector<CView*> senders;
    std::vector<std::string> paths;
};

// The program as the user starts it: settings file, imaginary machine, application object,
// frame with its panes, shown on the offscreen screen.
class Browser {
public:
    // `mounts` replace the machine's mount table for the tree (none: an empty machine).
    Browser(const Options& options, const std::vector<FixtureMount>& mounts);
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    bool started() const { return frame_ != nullptr; }
    CMainFrame* frame() const { return frame_; }
    CImageView* image() const { return image_; }
    CDriveView* tree() const { return tree_; }
    CFileView* list() const { return list_; }
    CDocument* document() const;
    UpdateSpy& spy() { return *spy_; }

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

    const std::string& configHome() const { return config_.path(); }

private:
    void WriteSettings(const Options& options) const;

    TempFolder config_;
    TempFolder machine_;
    std::unique_ptr<CWinApp> app_;
    CMainFrame* frame_ = nullptr;
    CImageView* image_ = nullptr;
    CDriveView* tree_ = nullptr;
    CFileView* list_ = nullptr;
    std::unique_ptr<UpdateSpy> spy_;
};

// Mounts for a browser whose only drive is `folder`, as a RAM disk (always listed).
std::vector<FixtureMount> RamDiskAt(const std::string& folder);

// Reading permission checks apply to this thread even when the tests run as root: the
// capabilities that bypass them are dropped from the effective set for the object's lifetime
// (and raised again afterwards). `active()` is false when that could not be done.
class PermissionChecks {
public:
    PermissionChecks();
    ~PermissionChecks();
    bool active() const { return active_; }

private:
    bool active_ = false;
    bool dropped_ = false;
};

// Lets events run until every image pane has taken the picture it was asked for (pictures are
// read on the loader's worker); at most 60 seconds. False when a read was still pending then.
bool WaitForPictures();

// The names the file list shows, in its current order.
std::vector<std::string> ListedNames(CFileView* list);
// Tells the panes that the tree selected `folder` (as the tree broadcasts it).
void SelectFolder(Browser& browser, const std::string& folder);
// A left click on the file list at `point` (list control coordinates), as the mouse makes it.
void ClickList(CFileView* list, QPoint point);
// The centre of item `index` in list control coordinates.
QPoint ItemCentre(CFileView* list, int index);
// A left click on the report arrangement's column heading.
void ClickHeader(CFileView* list);
