/*
 * Converts between Qt's logical geometry and physical pixels, screen by screen. A physical area
 * keeps the logical top-left and scales only the size. For example, a screen at (1920, 0) of
 * 1280×720 with ratio 1.5 spans 1920×1080 from (1920, 0), and the physical point (2220, 300) maps
 * back to (2120, 200).
 */
#include "qt/screen_pixels.h"

#include <QGuiApplication>
#include <cmath>

namespace quillory::fw {

QRect physical_area(const QScreen& screen) {
  const QRect area = screen.geometry();
  const qreal ratio = screen.devicePixelRatio();
  return QRect(area.topLeft(), QSize(static_cast<int>(std::lround(area.width() * ratio)),
                                     static_cast<int>(std::lround(area.height() * ratio))));
}

QScreen* screen_at_physical(QPoint point) {
  // When areas overlap, the first screen in Qt's list wins.
  for (QScreen* screen : QGuiApplication::screens()) {
    if (physical_area(*screen).contains(point)) return screen;
  }
  return nullptr;
}

// A monitor is matched by its top-left corner.
QScreen* screen_of(const Monitor& monitor) { return screen_at_physical(QPoint(monitor.x, monitor.y)); }

QPoint physical_to_logical(QPoint point, const QScreen& screen) {
  const QPoint origin = screen.geometry().topLeft();
  const qreal ratio = screen.devicePixelRatio();
  const QPoint offset = point - origin;
  return origin +
         QPoint(static_cast<int>(std::lround(offset.x() / ratio)), static_cast<int>(std::lround(offset.y() / ratio)));
}

}  // namespace quillory::fw
