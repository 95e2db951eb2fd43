#pragma once
// Reading and writing pipes; failures are the operating system's own texts.
#include <chrono>
#include <cstddef>
#include <string_view>

#include "base/result.h"
#include "platform/file_handle.h"

namespace quillory::platform {

// Writes every byte to a child's input pipe (non-blocking on Linux, overlapped
// on Windows). false: the reader took too little before the time limit passed.
Result<bool> write_all(const FileHandle& pipe, std::string_view bytes, std::chrono::milliseconds limit);

// At most `size` bytes; 0 at the end of the stream (the writing side has gone).
Result<std::size_t> read_some(const FileHandle& pipe, char* buffer, std::size_t size);

}  // namespace quillory::platform
