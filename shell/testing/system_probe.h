#pragma once
// What the tests ask of the system, answered the same way on each platform
// (linux/system_probe.cpp, windows/system_probe.cpp).
#include <cstddef>
#include <filesystem>
#include <set>
#include <string>

namespace quillory::testing {

// The stand-in bridge executable of this build.
std::filesystem::path stand_in_bridge();

// Puts an executable at another path (a link where the system allows one).
void place_executable(const std::filesystem::path& executable, const std::filesystem::path& at);

void set_environment(const std::string& name, const std::string& value);
void unset_environment(const std::string& name);

// The process is neither running nor left unreaped by us.
bool process_gone(long pid);
// This process has no child process at all (none running, none unreaped).
bool no_child_processes();

// Open descriptors (handles on Windows) and threads of this process.
std::size_t open_handle_count();
std::size_t thread_count();

// How many bridge exchanges prove that none leaves anything behind; fewer
// where starting a process is slow.
int leak_test_exchanges();

// The name and stack size of the calling thread as the system keeps them.
std::string current_thread_name();
std::size_t current_thread_stack_bytes();

// What settings writes leave in the folder of "settings.json": the file, and on
// Windows the lock file of the writers' turn.
std::set<std::string> names_left_by_writes();

// The system's own texts for the failures that the tests provoke.
struct SystemTexts {
  std::string thread_name_kept;     // of "quillory-context-builder"
  std::string read_of_a_folder;     // reading a folder as a file
  std::string replace_of_a_folder;  // writing a file where a folder is
  std::string folder_over_a_file;   // making a folder where a file is
  std::string write_to_gone_pipe;   // writing to a child that exited unread
};
const SystemTexts& system_texts();

}  // namespace quillory::testing
