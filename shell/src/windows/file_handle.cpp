/*
 * Releases a native handle through CloseHandle, ignoring whether the close fails.
 */
#include "platform/file_handle.h"

#include <windows.h>

namespace quillory::platform {

void close_native_handle(NativeHandle handle) { CloseHandle(handle); }

}  // namespace quillory::platform
