// The main window: menu, toolbar, status bar, the splitter with the image pane on the left and
// the container of tree and file list on the right; the options, the stretch and slide-show
// toggles with the slide timer, and the window placement.
#pragma once

#include <QList>
#include <QUrl>

#include <span>
#include <string>

#include "panes/pane_host.h"
#include "platform/framework/frame.h"
#include "platform/framework/splitter.h"
#include "platform/framework/status_bar.h"
#include "platform/framework/tool_bar.h"
#include "shell/settings.h"

class COptionsDialog;
class CImageView;
class CQuillane32View;
class CDriveView;
class CFileView;

class CMainFrame : public CFrameWnd, public CPaneHost {
public:
    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(CCreateContext* context) override;
    BOOL OnCreateClient(CCreateContext* context) override;
    void OnClose() override;
    void OnTimer(UINT id) override;

    // Reads the fifteen options from the settings into the fields.
    void LoadOptions();

    // The options, read-only, for the panes (which reach them as their host).
    int GetTypeBMP() const override { return m_bTypeBMP; }
    int GetTypeGIF() const override { return m_bTypeGIF; }
    int GetTypeJPG() const override { return m_bTypeJPG; }
    int GetTypePNG() const override { return m_bTypePNG; }
    int GetTypeWEBP() const override { return m_bTypeWEBP; }
    int GetTypeTIFF() const override { return m_bTypeTIFF; }
    int GetTypeHEIC() const override { return m_bTypeHEIC; }
    int GetTypeAVIF() const override { return m_bTypeAVIF; }
    int GetUpright() const override { return m_bUpright; }
    int GetFloppy() const override { return m_bFloppy; }
    int GetLocal() const override { return m_bLocal; }
    int GetNetwork() const override { return m_bNetwork; }
    int GetRemovable() const override { return m_bRemovable; }
    int GetFileView() const override { return m_nFileView; }
    int GetStretch() const override { return m_bStretch; }
    int GetTrueColour() const override { return m_bTrueColour; }

    CStatusBar* GetStatusBar() { return &m_wndStatusBar; }
    void SetStatusText(const char* text) override;
    // Stops the slide timer and clears the slide-show flag.
    void CancelSlideShow() override;
    // Passes the image pane's stepping keys on to the file list.
    void StepFile(FileStep step) override;
    // The title and the status bar's information pane follow the picture shown.
    void PictureChanged() override;
    // While the show runs, the interval starts again from a slide's arrival on screen.
    void OnImageLoaded() override;

    // A file opened as the document (named on the command line or chosen with Open): a
    // picture is shown, and when its type is turned on its folder is listed too, the tree
    // opened to it and the file selected in the list; otherwise it is shown alone. Any other
    // file is not shown, and the message pane says so.
    void ShowOpenedFile(const std::string& path);
    // Opens `folder` in the tree and lists it (listed without the tree when no drive shown
    // holds it).
    void OpenFolder(const std::string& folder);
    // What was named could not be opened: the message pane says so, naming it.
    void ReportOpenFailure(const std::string& named, const std::string& reason);
    // The slide shown, while the show runs: "Slide 3 of 12"; else empty.
    std::string GetSlidePosition() const;

    // The panes by their splitter positions, looked up afresh on each call (null while
    // missing).
    CSplitterWnd* GetSplitter() { return &m_wndSplitter; }
    CImageView* GetImagePane() const;
    CQuillane32View* GetContainerPane() const;
    CDriveView* GetDrivePane() const;
    CFileView* GetFilePane() const;

    // A file dropped on the window is shown when it is a picture file, with the same broadcast
    // as a click on it in a list of its folder; folders and other files are left alone.
    // The picture file among `urls` that a drop shows (the first), or an empty path.
    static std::string DroppedPicturePath(const QList<QUrl>& urls);

    // One option: the entry it is stored under (name and default), the field that holds it
    // while the program runs, and the member of the options sheet's page that carries it while
    // the sheet is shown.
    struct Option {
        const SettingEntry* setting;
        int CMainFrame::*field;
        int& (*pageMember)(COptionsDialog& sheet);
    };
    // The fifteen options, in the order they are read and written. Loading, storing and the sheet
    // all go by this one table.
    static std::span<const Option> Options();

protected:
    // "sunset.jpg - Quillane32" while a picture is shown, the slide's place after the name
    // during a slide show; the program's name alone otherwise.
    void OnUpdateFrameTitle() override;
    // The status bar's information pane: name, size in pixels, file size and the slide's place.
    void UpdatePictureInfo();
    // Lists `folder` (absolute, without symbolic links) through the tree where it can.
    void ListFolder(const std::string& folder);

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // Gives the three panes the window they read options from (null: none).
    void HandHostToPanes(CPaneHost* host);
    // Shows the options sheet; on OK stores the fifteen options and brings the panes up to date.
    void OnOptions();
    void OnStretch();
    void OnUpdateStretch(CCmdUI* ui);
    // Zoom In, Zoom Out, Actual Size and Fit to Window (main_frame_zoom.cpp): each leaves the
    // stretch and hands the choice to the image pane.
    void AddZoomCommands();
    void OnZoom(UINT id);
    void OnUpdateZoom(UINT id, CCmdUI* ui);
    // True Colour: toggled, stored at once, and the picture shown read again.
    void OnTrueColour();
    void OnUpdateTrueColour(CCmdUI* ui);
    void OnSlideShow();
    void OnUpdateSlideShow(CCmdUI* ui);
    // Escape: ends a running slide show (the Slide Show toggle stays as it is).
    void OnStopSlideShow();
    // While the show runs, has the image pane read the next slide during the interval.
    void ReadNextSlideAhead();

    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    CSplitterWnd m_wndSplitter;

    int m_bTypeBMP = 0;
    int m_bTypeGIF = 0;
    int m_bTypeJPG = 0;
    int m_bTypePNG = 0;
    int m_bTypeWEBP = 0;
    int m_bTypeTIFF = 0;
    int m_bTypeHEIC = 0;
    int m_bTypeAVIF = 0;
    int m_bUpright = 1;
    int m_bFloppy = 0;
    int m_bLocal = 0;
    int m_bNetwork = 0;
    int m_bRemovable = 0;
    int m_nFileView = -1;
    int m_nSlides = 1;
    int m_bSlideShow = 0;
    int m_bStretch = 0;
    int m_bTrueColour = 0;
};
