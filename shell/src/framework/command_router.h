#pragma once
// Where every call from a page goes: a "plugin:" command through the permission
// check to its plugin, any other name to the program's own handler.
#include <memory>
#include <span>

#include "framework/app.h"
#include "framework/builder.h"
#include "framework/permissions.h"

namespace quillory::fw {

void route_call(App& app, const PermissionTable& permissions, std::span<const std::unique_ptr<Plugin>> plugins,
                const CommandHandler& on_command, Call& call);

}  // namespace quillory::fw
