// The image pane: shows one picture, at its own size (centred on each axis where it fits,
// scrollable where it does not) or stretched over the whole pane, and reports the picture
// pixel under the pointer in the first pane of the status bar.
//
// It never looks for files itself: every path another pane broadcasts through the document
// reaches OpenImageFile, and anything that is not a readable picture leaves the pane empty.
#pragma once

#include <string>

#include "platform/framework/scroll_view.h"

class CImage;
class CPaneHost;

class CImageView : public CScrollView {
public:
    CImageView();
    ~CImageView() override;

    void OnInitialUpdate() override;
    // The hint is the address of a NUL-terminated path, or 0 (the empty path).
    void OnUpdate(CView* sender, LPARAM hint, void* hintObject) override;
    void OnDraw(CDC* dc) override;
    void OnMouseMove(UINT flags, POINT point) override;

    // Drops the picture held so far, then reads `path` when its extension names a picture
    // type. TRUE when a picture is now shown, FALSE when the pane is now empty.
    BOOL OpenImageFile(const char* path);
    // Repaints the whole pane (after the stretch toggle or the options changed).
    void Refresh();

    // The window the pane reads the stretch flag from and writes the readout to; null: never
    // stretched, no readout.
    void SetHost(CPaneHost* host) { m_pHost = host; }

    // The picture shown, or null when the pane is empty.
    CImage* GetImage() const { return m_pImage; }
    // Where the last paint put the picture's top-left pixel, in client coordinates.
    POINT GetDrawOffset() const { return POINT{m_nOffsetX, m_nOffsetY}; }

protected:
    // Space and Page Down show the list's next file, BackSpace and Page Up the previous one,
    // Home and End the first and the last; the arrow keys scroll a picture larger than the
    // pane by a line, Ctrl+Home and Ctrl+End go to its top-left and bottom-right corners.
    void keyPressEvent(QKeyEvent* event) override;

private:
    CPaneHost* m_pHost = nullptr;
    CImage* m_pImage = nullptr;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
};
