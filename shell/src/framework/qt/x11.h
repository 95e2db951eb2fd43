#pragma once
#include <QWidget>

namespace quillory::fw {

// Keeps a top-level window out of the taskbar; set again before every show,
// since the window manager drops the state when the window is withdrawn.
void set_skip_taskbar(QWidget& window);

}  // namespace quillory::fw
