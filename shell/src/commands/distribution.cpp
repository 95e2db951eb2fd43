/*
 * Fixed answer: a Windows build that is not a store build.
 */
#include "commands/distribution.h"

namespace quillory {

Json distribution_info() { return Json{{"platform", "windows"}, {"storeBuild", false}}; }

}  // namespace quillory
