#include "qt/qt_trays.h"

#include <QImage>
#include <QPixmap>
#include <utility>

namespace quillory::fw {

QIcon to_qicon(const Icon& icon) {
  QImage image(icon.rgba.data(), static_cast<int>(icon.width), static_cast<int>(icon.height),
               static_cast<int>(icon.width * 4), QImage::Format_RGBA8888);
  return QIcon(QPixmap::fromImage(image.copy()));
}

void QtTrays::add(TrayIcon tray_icon) {
  Tray tray;
  tray.menu = std::make_unique<QMenu>();
  for (const MenuItem& item : tray_icon.menu) {
    QAction* action = tray.menu->addAction(QString::fromStdString(item.text));
    action->setEnabled(item.enabled);
    QObject::connect(action, &QAction::triggered, tray.menu.get(), [this, handler = tray_icon.on_menu, id = item.id] {
      if (handler) handler(app_, id);
    });
  }
  if (tray_icon.image) tray.image = to_qicon(*tray_icon.image);
  tray.tooltip = QString::fromStdString(tray_icon.tooltip);
  trays_.push_back(std::move(tray));
  if (!hosts_) hosts_ = std::make_unique<TrayHosts>([this] { place(); });
  place();
}

// Qt 6.4 chooses between the StatusNotifier and the XEmbed tray once, when the
// first QSystemTrayIcon is made, by whether a StatusNotifier host is there then.
// Made before any host, the icon would never reach a StatusNotifier host that
// comes later; so it is made once a host of either kind is there. From then on
// Qt follows that kind's hosts as they come and go.
void QtTrays::place() {
  if (!hosts_->settled()) return;
  for (Tray& tray : trays_) {
    if (tray.icon) continue;
    const bool on_bus = hosts_->status_notifier_host();
    if (!on_bus && !hosts_->xembed_tray()) return;
    tray.icon = std::make_unique<QSystemTrayIcon>();
    tray.on_bus = on_bus;
    tray.icon->setIcon(tray.image);
    tray.icon->setToolTip(tray.tooltip);
    tray.icon->setContextMenu(tray.menu.get());
    tray.icon->show();
  }
}

bool QtTrays::shown() {
  for (Tray& tray : trays_) {
    if (tray.icon && (tray.on_bus ? hosts_->status_notifier_host() : hosts_->xembed_tray())) return true;
  }
  return false;
}

}  // namespace quillory::fw
