/*
 * ScratchFolder draws random names under the temporary folder until create_directory makes a new
 * one. It removes the whole tree on destruction and ignores errors. Copies are deleted, so only
 * one object removes the folder. The helpers write, read and list files by path.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>

namespace quillory::testing {

// A fresh folder under the system's temporary folder, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device random;
    do {
      path_ = std::filesystem::temp_directory_path() / ("quillory-test-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));  // false: taken already
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Creates missing parent folders first. The stream is a temporary, so the bytes are flushed and
// the file closed by the end of the statement.
inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The names of what the folder holds.
inline std::set<std::string> names_in(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// A file that cannot be opened reads as an empty string.
inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace quillory::testing
