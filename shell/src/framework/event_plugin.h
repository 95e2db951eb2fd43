#pragma once
#include <memory>

#include "framework/event_hub.h"
#include "framework/plugin.h"

namespace quillory::fw {

// "plugin:event|listen", "unlisten", "emit" and "emit_to" over the hub.
std::unique_ptr<Plugin> event_plugin(EventHub& hub);

}  // namespace quillory::fw
