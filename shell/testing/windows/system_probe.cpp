/*
 * Windows answers to the tests' system questions, built on Toolhelp process and thread snapshots,
 * the system-wide handle table and plain Win32 calls. Children and threads are found by matching a
 * parent or owner id against this process's id, and the handle count walks every handle in the
 * system to keep only those of this process.
 */
#include "system_probe.h"

#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <cstdlib>
#include <vector>

#include "platform/folders.h"
#include "platform/process.h"
#include "windows/error_text.h"
#include "windows/thread_description.h"
#include "windows/wide.h"

namespace quillory::testing {
namespace {

// The system's table of open handles (SystemExtendedHandleInformation), as the
// Windows API lays it out; the tool chain's headers leave it out.
constexpr auto kExtendedHandleInformation = static_cast<SYSTEM_INFORMATION_CLASS>(64);
// One row of the system handle table; only process_id is read here, and the other fields exist to
// keep the row size right.
struct HandleEntry {
  void* object;
  ULONG_PTR process_id;
  ULONG_PTR handle;
  ULONG access;
  USHORT creator_back_trace;
  USHORT object_type;
  ULONG attributes;
  ULONG reserved;
};
struct HandleTable {
  ULONG_PTR count;
  ULONG_PTR reserved;
  HandleEntry entries[1];
};

// Calls `visit` for every entry of a system snapshot (processes or threads).
template <class Entry, class First, class Next, class Visit>
void walk_snapshot(DWORD kind, First first, Next next, Visit visit) {
  platform::FileHandle snapshot(CreateToolhelp32Snapshot(kind, 0));
  Entry entry{};
  entry.dwSize = sizeof entry;
  // The first call fills the first entry and each next call the following one; the loop stops as
  // soon as a call returns false.
  for (bool more = first(snapshot.get(), &entry); more; more = next(snapshot.get(), &entry)) visit(entry);
}

}  // namespace

// Lies in the binaries folder beside the test executable, under the platform's file name for
// quillory-selection.
std::filesystem::path stand_in_bridge() {
  return platform::executable_folder().value() / "binaries" / platform::executable_file_name("quillory-selection");
}

void place_executable(const std::filesystem::path& executable, const std::filesystem::path& at) {
  // A copy rather than a link; copy_file throws when the target already exists.
  std::filesystem::copy_file(executable, at);
}

void set_environment(const std::string& name, const std::string& value) {
  SetEnvironmentVariableW(platform::wide(name).c_str(), platform::wide(value).c_str());
}
void unset_environment(const std::string& name) { SetEnvironmentVariableW(platform::wide(name).c_str(), nullptr); }

bool process_gone(long pid) {
  platform::FileHandle process(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid)));
  // A process that cannot be opened counts as gone, as does one whose handle is already signalled,
  // meaning it has exited.
  return !process.valid() || WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0;
}

bool no_child_processes() {
  bool none = true;
  walk_snapshot<PROCESSENTRY32W>(TH32CS_SNAPPROCESS, Process32FirstW, Process32NextW, [&](const PROCESSENTRY32W& p) {
    // The snapshot can still list children that have exited, so each one is checked again with
    // process_gone.
    if (p.th32ParentProcessID == GetCurrentProcessId() && !process_gone(p.th32ProcessID)) none = false;
  });
  return none;
}

std::size_t open_handle_count() {
  std::vector<unsigned char> table(1 << 16);
  ULONG needed = 0;
  // Starts with 64 KiB and doubles the buffer for as long as the call reports it too small.
  while (NtQuerySystemInformation(kExtendedHandleInformation, table.data(), static_cast<ULONG>(table.size()),
                                  &needed) == static_cast<NTSTATUS>(0xC0000004L)) {  // STATUS_INFO_LENGTH_MISMATCH
    table.resize(table.size() * 2);
  }
  const auto* handles = reinterpret_cast<const HandleTable*>(table.data());
  std::size_t count = 0;
  // Adds one for each entry whose owner is this process.
  for (ULONG_PTR i = 0; i < handles->count; ++i) count += handles->entries[i].process_id == GetCurrentProcessId();
  return count;
}

std::size_t thread_count() {
  std::size_t count = 0;
  walk_snapshot<THREADENTRY32>(TH32CS_SNAPTHREAD, Thread32First, Thread32Next,
                               [&](const THREADENTRY32& t) { count += t.th32OwnerProcessID == GetCurrentProcessId(); });
  return count;
}

int leak_test_exchanges() { return 40; }  // a process start takes about a third of a second under Wine

std::set<std::string> names_left_by_writes() { return {"settings.json", "settings.json.lock"}; }

std::string current_thread_name() {
  wchar_t* name = nullptr;
  if (FAILED(GetThreadDescription(GetCurrentThread(), &name))) return "";
  std::string text = platform::narrow(name).value_or("");
  LocalFree(name);
  return text;
}

std::size_t current_thread_stack_bytes() {
  ULONG_PTR low = 0, high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  return high - low;
}

const SystemTexts& system_texts() {
  using platform::system_error_text;
  // Built once on first use; reading a folder and replacing one both give the same access-denied
  // text.
  static const SystemTexts texts{
      .thread_name_kept = "quillory-context-builder",
      .read_of_a_folder = system_error_text(ERROR_ACCESS_DENIED),
      .replace_of_a_folder = system_error_text(ERROR_ACCESS_DENIED),
      .folder_over_a_file = system_error_text(ERROR_ALREADY_EXISTS),
      .write_to_gone_pipe = system_error_text(ERROR_BROKEN_PIPE),
  };
  return texts;
}

}  // namespace quillory::testing
