// Keeps a top-level window's backing store from being made anew on every step of a resize.
//
// Qt's X11 backing store holds the window's pixels in a shared memory segment of exactly the
// window's size, and makes a new segment whenever the window grows. Dragging a window's edge
// thus maps fresh memory at every step, and the first paint of the step pays a page fault for
// every page of it: on a virtual machine most of the step's time. Qt keeps a segment that is
// larger than the window as long as the window needs more than half of it, so the frame asks
// for a segment with room to grow whenever the window outgrows the one it has: a drag then
// makes a new segment only every doubling of the area instead of at every step.
#pragma once

#include <QSize>

class QWidget;

class CBackingStoreReserve {
public:
    // Called when the top-level `window` takes `size`, before it is painted at that size.
    void OnResize(QWidget* window, QSize size);

private:
    // The area, in pixels, of the segment the backing store holds now as far as the frame
    // knows (0 before the first resize of the shown window).
    qint64 m_segmentArea = 0;
};
