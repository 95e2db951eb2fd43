#pragma once
// Between Qt's logical coordinates and the physical pixels of the virtual
// screen. Qt puts each screen's logical area at the screen's own physical
// top-left corner and scales from that corner by the screen's own factor, so
// with screens of different scales no single factor maps the whole desktop.
#include <QPoint>
#include <QRect>
#include <QScreen>

#include "framework/window.h"

namespace quillory::fw {

// The screen's whole area in physical pixels.
QRect physical_area(const QScreen& screen);

// The screen whose physical area holds the point, or whose area is that monitor; nullptr for none.
QScreen* screen_at_physical(QPoint point);
QScreen* screen_of(const Monitor& monitor);

// A physical point as Qt's logical coordinates for a window on that screen.
QPoint physical_to_logical(QPoint point, const QScreen& screen);

}  // namespace quillory::fw
