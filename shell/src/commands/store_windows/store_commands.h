#pragma once
// The Store edition's commands. This edition takes their decoded arguments and declines.
#include <optional>

#include "base/result.h"

namespace quillory {

inline constexpr const char* kStoreEditionOnly = "This command requires the installed Microsoft Store edition.";

Status store_startup(std::optional<bool> enabled);
Status store_notification(bool show, bool enabled_message);

}  // namespace quillory
