#include "linux/qt/x11_platform.h"

#include <QtGlobal>

namespace quillory::fw {

std::vector<std::string> qt_platform_arguments() {
  // Key grabs, the frame and taskbar state and exact moves are X11's; on Qt's
  // Wayland platform they would quietly do nothing.
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return {};
  return {"-platform", "xcb"};
}

}  // namespace quillory::fw
