/*
 * Reads process figures straight from /proc text files and folder listings. Memory comes from
 * named fields of status and smaps_rollup, and descriptor and thread counts come from counting the
 * entries of fd and task. children and descendants each rebuild a parent-to-children map from
 * every /proc/<pid>/stat at the moment of the call, so a process that starts or ends meanwhile can
 * be missed.
 */
#include "process_stats.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

std::filesystem::path proc(pid_t pid) { return std::filesystem::path("/proc") / std::to_string(pid); }

// The number after "<key>:" in a file of "key: value kB" lines.
long field_kib(const std::filesystem::path& file, const std::string& key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // This is a prefix test for key followed by a colon, so "Pss" does not match "Pss_Anon:".
    // strtol skips the padding and stops at " kB": "VmRSS:   10240 kB" gives 10240. A missing
    // field also gives 0.
    if (line.rfind(key + ":", 0) == 0) return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
  }
  return 0;
}

int entries(const std::filesystem::path& folder) {
  std::error_code error;
  // directory_iterator skips "." and "..", so the count holds only real entries.
  std::filesystem::directory_iterator it(folder, error);
  if (error) return -1;
  int count = 0;
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) ++count;
  return count;
}

// The parent process of pid, read after the command name, which may hold spaces and parentheses.
pid_t parent_of(const std::string& stat) {
  // Finding the last ')' gets past a command name that holds ')'. After it come a space, the
  // one-letter state and another space, so the parent starts 4 characters on. In "12 (a) b) S 45
  // ...", that is "45". An empty stat gives -1.
  const auto end = stat.rfind(')');
  if (end == std::string::npos || end + 4 > stat.size()) return -1;
  return static_cast<pid_t>(std::strtol(stat.c_str() + end + 4, nullptr, 10));
}

// Every process under /proc, by its parent.
std::multimap<pid_t, pid_t> parents_to_children() {
  std::multimap<pid_t, pid_t> tree;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    std::getline(in, stat);
    // A process that ended after being listed has an empty stat and is filed under parent -1,
    // which no real pid reaches.
    tree.emplace(parent_of(stat), static_cast<pid_t>(std::stol(name)));
  }
  return tree;
}

}  // namespace

long resident_kib(pid_t pid) { return field_kib(proc(pid) / "status", "VmRSS"); }

long proportional_kib(pid_t pid) { return field_kib(proc(pid) / "smaps_rollup", "Pss"); }

// This is a depth-first walk with an explicit stack. Each found pid is also pushed, so its own
// children follow, and pid itself is never in the result.
std::vector<pid_t> descendants(pid_t pid) {
  std::vector<pid_t> found;
  const auto tree = parents_to_children();
  std::vector<pid_t> pending{pid};
  while (!pending.empty()) {
    const pid_t parent = pending.back();
    pending.pop_back();
    for (auto [it, end] = tree.equal_range(parent); it != end; ++it) {
      found.push_back(it->second);
      pending.push_back(it->second);
    }
  }
  return found;
}

std::vector<pid_t> children(pid_t pid) {
  std::vector<pid_t> found;
  const auto tree = parents_to_children();
  for (auto [it, end] = tree.equal_range(pid); it != end; ++it) found.push_back(it->second);
  return found;
}

// pid's own memory is excluded. Through settled_kib, that leaves out the benchmark process itself.
long descendants_proportional_kib(pid_t pid) {
  long sum = 0;
  for (pid_t child : descendants(pid)) sum += proportional_kib(child);
  return sum;
}

int open_descriptors(pid_t pid) { return entries(proc(pid) / "fd"); }

int threads(pid_t pid) { return entries(proc(pid) / "task"); }
