#include "framework/qt/engine.h"

#include <unistd.h>

#include <cstdlib>

#include "framework/qt/asset_scheme.h"

namespace quillory::fw {

void prepare_engine() {
  // Chromium's sandbox cannot run as root.
  if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  register_asset_scheme();
}

}  // namespace quillory::fw
