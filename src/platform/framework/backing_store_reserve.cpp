#include "platform/framework/backing_store_reserve.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

// Growth of each side when a reserve is made: the area grows by 1.9, just under the factor of
// two past which the backing store gives a segment up as too large for the window.
constexpr double kSideGrowth = 1.378;

qint64 AreaOf(QSize size) { return static_cast<qint64>(size.width()) * size.height(); }

// One side of the reserve: grown, but never past the screens' extent (a window larger than
// every screen gains nothing from room to grow further), and never below the window's own.
int ReserveSide(int side, int screenSide) {
    const int grown = static_cast<int>(std::ceil(side * kSideGrowth));
    return std::max(side, std::min(grown, screenSide));
}

// The X11 backing store is the one that behaves so.
bool Applies() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

}  // namespace

void CBackingStoreReserve::OnResize(QWidget* window, QSize size) {
    const qint64 area = AreaOf(size);
    if (area <= 0 || !Applies()) return;
    QBackingStore* store = window->backingStore();
    if (store == nullptr || !window->isVisible()) return;
    if (area <= m_segmentArea) {
        // The segment is kept while the window needs more than half of it; below that the
        // backing store makes one of the window's exact size.
        if (area * 2 <= m_segmentArea) m_segmentArea = area;
        return;
    }
    // Growing past the segment: a new one is made in any case, so make it with room to grow.
    // The repaint that follows resizes the store to the window's own size before it paints,
    // and that resize keeps the segment, which it finds large enough and not twice too large.
    // The store first goes down to one pixel: sizes the window took without being painted at
    // them may have left a segment of another size that the reserve would otherwise reuse.
    const QSize screens = window->screen() != nullptr ? window->screen()->virtualSize() : size;
    const QSize reserve(ReserveSide(size.width(), screens.width()), ReserveSide(size.height(), screens.height()));
    store->resize(QSize(1, 1));
    store->resize(reserve);
    m_segmentArea = AreaOf(reserve);
}
