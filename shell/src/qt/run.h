#pragma once
// The framework's start over Qt: the program's only door into the framework.
#include "base/result.h"
#include "framework/builder.h"
#include "framework/context.h"

namespace quillory::fw {

// The whole context from what the build embedded: configuration, default icon, permissions.
Result<Context> build_context();

// Creates the windows, runs the set-up step, then the event loop. Returns the exit code.
int run(Builder builder, Context context);

}  // namespace quillory::fw
