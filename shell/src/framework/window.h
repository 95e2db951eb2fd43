#pragma once
#include <cstdint>
#include <string>

#include "base/result.h"

namespace quillory::fw {

// Physical pixels on the virtual screen.
struct Monitor {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct Size {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

class Window {
 public:
  virtual ~Window() = default;
  virtual const std::string& label() const = 0;
  virtual std::string title() const = 0;
  virtual Status show() = 0;
  virtual Status hide() = 0;
  virtual Status focus() = 0;
  // The whole window, frame included, as it is on that monitor: its size in
  // pixels goes with the monitor's scale.
  virtual Result<Size> outer_size(const Monitor& on) = 0;
  virtual Status set_position(std::int32_t x, std::int32_t y) = 0;
};

enum class WindowEventKind { CloseRequested, Other };

// Handed to the window-event handler; a close request goes on unless prevented.
struct WindowEvent {
  WindowEventKind kind = WindowEventKind::Other;
  bool close_prevented = false;
  void prevent_close() { close_prevented = true; }
};

}  // namespace quillory::fw
