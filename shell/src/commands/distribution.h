#pragma once
#include "base/json.h"

namespace quillory {

// What the program is and where it came from: {"platform":"windows","storeBuild":false}.
// The platform names the edition the page and the service know this build as.
Json distribution_info();

}  // namespace quillory
