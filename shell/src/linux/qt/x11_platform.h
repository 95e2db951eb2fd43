#pragma once
#include <string>
#include <vector>

namespace quillory::fw {

// Qt's own arguments that choose the windowing platform this layer is written
// for: X11, through XWayland under a Wayland session. None when the user chose
// one in QT_QPA_PLATFORM.
std::vector<std::string> qt_platform_arguments();

}  // namespace quillory::fw
