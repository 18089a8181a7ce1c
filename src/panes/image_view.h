// The image pane: shows one picture, at its own size (centred on each axis where it fits,
// scrollable where it does not), stretched over the whole pane, fitted inside the pane with
// its proportions kept, or zoomed by hand, and reports the picture pixel under the pointer in
// the first pane of the status bar.
//
// It never looks for files itself: every path another pane broadcasts through the document
// is read by the picture loader on its worker thread, and anything that is not a readable
// picture leaves the pane empty. While a read is pending the wait cursor shows and the
// previous picture stays; the pane takes the new picture (or empties) in one step when the
// read ends. A newer path supersedes an older one still being read.
#pragma once

#include <memory>
#include <string>

#include "image/read_options.h"
#include "image/read_result.h"
#include "platform/framework/scroll_view.h"

class CImage;
class CPaneHost;
class CImageLoader;

// How the pane scales a picture when it is not stretched: at its own size (1:1), fitted
// inside the pane (never enlarged), or at a zoom chosen by hand.
enum class ZoomMode { OwnSize, Fit, ByHand };

class CImageView : public CScrollView {
public:
    CImageView();
    ~CImageView() override;

    void OnInitialUpdate() override;
    // The hint is the address of a NUL-terminated path, or 0 (the empty path).
    void OnUpdate(CView* sender, LPARAM hint, void* hintObject) override;
    void OnDraw(CDC* dc) override;
    void OnMouseMove(UINT flags, POINT point) override;
    // Where the last paint put the picture (the whole client area while stretched).
    BOOL GetContentRect(RECT* rect) const override;

    // Hands `path` to the loader: the picture replaces the shown one once it has been read
    // (a failed read empties the pane). A path that names no picture type empties the pane at
    // once.
    void LoadImageFile(const char* path);
    // Reads `path` ahead (the slide show's next slide), so that its broadcast shows it at once;
    // a path that names no picture type drops what was read ahead.
    void ReadAhead(const std::string& path);
    // Whether a picture is still being read for the pane.
    BOOL IsLoading() const;
    // Whether the picture of `path` has been read ahead and waits for its broadcast.
    BOOL HasReadAhead(const std::string& path) const;
    // Repaints the whole pane (after the stretch toggle or the options changed).
    void Refresh();
    // Reads the picture last asked for again, with the options as they are now (after the
    // True Colour toggle); the shown picture stays until the new read ends.
    void Reload();
    // After the options changed: the picture shown is read again when it was read with other
    // choices than the host's now (Turn photos upright).
    void ApplyReadOptions();

    // Zooming (image_view_zoom.cpp). Zoom In and Zoom Out step through the series of zoom
    // steps from the scale shown now, anchored at the pane's centre; ZoomAt anchors at a client
    // point (the pointer, for the wheel). Actual Size and Fit to Window choose what a new
    // picture is shown at: a zoom by hand lasts until the next picture, which is shown as
    // the last of the two chosen. None of them turns the frame's stretch off: the frame does.
    void ZoomIn();
    void ZoomOut();
    void ZoomAt(bool in, POINT anchor);
    void ActualSize();
    void FitToWindow();
    ZoomMode GetZoomMode() const { return m_handZoom > 0 ? ZoomMode::ByHand : m_zoomBase; }
    // The scale the picture is drawn at when not stretched (1 with no picture).
    double GetZoom() const;

    // The window the pane reads the stretch flag from and writes the readout to; null: never
    // stretched, no readout.
    void SetHost(CPaneHost* host) { m_pHost = host; }

    // The picture shown, or null when the pane is empty.
    CImage* GetImage() const { return m_pImage.get(); }
    // How the read of the path last shown ended: why the pane is empty (Failed, TooLarge, or
    // NoReader for a path that names no picture type), or whether the picture is whole (Read)
    // or shown as far as its file went (Partial). Unchanged while a read is pending.
    ReadResult GetReadResult() const { return m_eReadResult; }
    // Where the last paint put the picture's top-left pixel, in client coordinates.
    POINT GetDrawOffset() const { return POINT{m_nOffsetX, m_nOffsetY}; }

protected:
    // Space and Page Down show the list's next file, BackSpace and Page Up the previous one,
    // Home and End the first and the last; the arrow keys scroll a picture larger than the
    // pane by a line, Ctrl+Home and Ctrl+End go to its top-left and bottom-right corners.
    void keyPressEvent(QKeyEvent* event) override;
    // Ctrl with the wheel zooms at the pointer; the wheel alone scrolls.
    void wheelEvent(QWheelEvent* event) override;

private:
    // Takes the finished read of the loader, if there is one: whether there was.
    BOOL TakeLoadedPicture();
    // The loader has finished a read for the pane (on the user-interface thread, posted by
    // the worker): the picture is taken and the host told.
    void OnPictureRead();
    // Replaces the shown picture with `picture`, or empties the pane when the read gave no
    // picture to show; `result` is how the read ended.
    void ShowPicture(std::unique_ptr<CImage> picture, ReadResult result);
    void EndLoadWait();
    // The host's choices that change how pictures are read.
    ReadOptions CurrentReadOptions() const;
    // Zoom keys without a modifier; whether the key was one.
    bool ZoomKey(QKeyEvent* event);
    // Takes `zoom` by hand, scrolled to `scroll`, and repaints.
    void SetHandZoom(double zoom, POINT scroll);
    SIZE ClientSize() const;
    // The pointer readout while zoomed.
    void ZoomedReadout(POINT point);

    CPaneHost* m_pHost = nullptr;
    std::unique_ptr<CImage> m_pImage;
    std::unique_ptr<CImageLoader> m_loader;
    ReadResult m_eReadResult = ReadResult::NoReader;
    std::string m_strPath;  // the picture last asked for
    bool m_bLoadWait = false;  // the wait cursor is on for a pending read
    RECT m_rcPicture = {0, 0, 0, 0};  // where the last paint put the picture; empty for none
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
    ZoomMode m_zoomBase = ZoomMode::OwnSize;  // Actual Size or Fit to Window, the last chosen
    double m_handZoom = 0;                    // the zoom chosen by hand; 0 for none
    SIZE m_drawn = {0, 0};                    // the size the last paint drew the picture at
    double m_shownZoom = 1;                   // the scale of the last paint
};
