#pragma once
// File access whose failures are the operating system's own texts.
#include <filesystem>
#include <optional>
#include <string>

#include "base/result.h"

namespace quillory::platform {

// Creates the folder and any missing parents; an existing folder is fine.
Status create_folders(const std::filesystem::path& folder);

// Whether the path's metadata can be read at all.
bool path_exists(const std::filesystem::path& path);

// The whole file; fails on a folder, a read error or bytes that are not UTF-8.
Result<std::string> read_text_file(const std::filesystem::path& path);

// Writes a sibling temporary file, flushes it and renames it over the path,
// so a failure at any point, a killed process included, leaves the old file whole.
// Writers of the same path take turns across processes (on Windows through the
// lock file "<name>.lock" beside the path, which stays).
// A file that may not be written (on Windows: a read-only one) is kept and the
// write fails, and a symbolic link is written through to its target and stays a link.
Status replace_file(const std::filesystem::path& path, const std::string& bytes);

// Removes the file; one that is not there is fine.
Status remove_file(const std::filesystem::path& path);

}  // namespace quillory::platform
