#pragma once
// The Store edition's commands. This edition decodes their arguments and declines.
#include "framework/result.h"
#include "main/arguments.h"

namespace quillory {

inline constexpr const char* kStoreEditionOnly = "This command requires the installed Microsoft Store edition.";

Status store_startup(const Arguments& args);
Status store_notification(const Arguments& args);

}  // namespace quillory
