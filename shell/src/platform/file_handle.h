#pragma once
#include <utility>

namespace quillory::platform {

#ifdef _WIN32
using NativeHandle = void*;  // a HANDLE
inline constexpr NativeHandle kNoHandle = nullptr;
#else
using NativeHandle = int;  // a descriptor
inline constexpr NativeHandle kNoHandle = -1;
#endif

// Closes a handle that is open; defined by each platform.
void close_native_handle(NativeHandle handle);

// Owns one open descriptor (a handle on Windows) and closes it exactly once.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(NativeHandle handle) : handle_(handle) {}
  FileHandle(FileHandle&& other) noexcept : handle_(other.release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = other.release();
    }
    return *this;
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { reset(); }

  bool valid() const { return handle_ != kNoHandle; }
  NativeHandle get() const { return handle_; }
  NativeHandle release() { return std::exchange(handle_, kNoHandle); }
  void reset() {
    if (valid()) close_native_handle(std::exchange(handle_, kNoHandle));
  }

 private:
  NativeHandle handle_ = kNoHandle;
};

}  // namespace quillory::platform
