#pragma once
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <memory>
#include <vector>

#include "framework/tray.h"
#include "linux/qt/tray_hosts.h"

namespace quillory::fw {

QIcon to_qicon(const Icon& icon);

// The program's tray icons. Each is built at once with its menu and goes into the
// notification area as soon as the desktop has one, however much later.
class QtTrays {
 public:
  explicit QtTrays(App& app) : app_(app) {}

  void add(TrayIcon icon);
  // Whether a notification area holds one of them now.
  bool shown();

 private:
  struct Tray {
    std::unique_ptr<QMenu> menu;
    QIcon image;
    QString tooltip;
    std::unique_ptr<QSystemTrayIcon> icon;  // none until a notification area is there
    bool on_bus = false;
  };

  void place();

  App& app_;
  std::unique_ptr<TrayHosts> hosts_;  // from the first icon on
  std::vector<Tray> trays_;
};

}  // namespace quillory::fw
