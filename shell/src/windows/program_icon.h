#pragma once
// The program file's icon, the source of the default window icon.
#include <optional>
#include <utility>

#include "base/result.h"
#include "base/rgba_image.h"

namespace quillory::platform {

inline constexpr int kProgramIconId = 32512;

// The system's standard icon width and height; a side of zero or less counts as 32.
std::pair<int, int> standard_icon_size();

// The program file's icon resource at the given size, or the system's failure text.
Result<RgbaImage> load_program_icon(int width, int height);

// The program's icon at the standard size, or none when it cannot be loaded.
std::optional<RgbaImage> default_window_icon();

}  // namespace quillory::platform
