#pragma once
#include <QRect>
#include <QWidget>
#include <optional>

namespace quillory::fw {

// Keeps a top-level window out of the taskbar; set again before every show,
// since the window manager drops the state when the window is withdrawn.
void set_skip_taskbar(QWidget& window);

struct FrameExtents {
  int left = 0, right = 0, top = 0, bottom = 0;
};

// The frame the window manager gives the window, asked for and waited for briefly;
// nothing when it does not answer.
std::optional<FrameExtents> await_frame_extents(QWidget& window);

// The window's inside on the root window, in physical pixels, as the X server has it;
// nothing when not on X11.
std::optional<QRect> inside_on_root(QWidget& window);

// Moves the window's inside to a physical position exactly, which Qt's logical
// coordinates cannot always name on a scaled screen. False when not on X11.
bool move_inside_exactly(QWidget& window, int x, int y);

}  // namespace quillory::fw
