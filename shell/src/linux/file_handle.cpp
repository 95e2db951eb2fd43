/*
 * Closes a native handle with close, ignoring its result.
 */
#include "platform/file_handle.h"

#include <unistd.h>

namespace quillory::platform {

void close_native_handle(NativeHandle handle) { ::close(handle); }

}  // namespace quillory::platform
