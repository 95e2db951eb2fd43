/*
 * Starts this test executable again as a suspended child with extra environment variables, reads
 * this process's variables, and waits for a child's exit code. The caller resumes the returned
 * thread handle before wait_for_exit can see the child end.
 */
#include "self_process.h"

#include "windows/wide.h"

namespace quillory::testing {

SelfProcess start_self(const std::map<std::string, std::string>& variables, BOOL inherit_handles,
                       STARTUPINFOW* startup) {
  // An environment block of our own, since another thread may be starting a process meanwhile.
  std::wstring environment;
  for (const auto& [name, value] : variables) environment += platform::wide(name + "=" + value) + L'\0';
  wchar_t* ours = GetEnvironmentStringsW();
  for (const wchar_t* entry = ours; *entry; entry += wcslen(entry) + 1) environment += std::wstring(entry) + L'\0';
  FreeEnvironmentStringsW(ours);
  // Each entry already ends in a null, so this second one closes the block as CreateProcessW
  // requires.
  environment += L'\0';

  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command_line = L"\"" + std::wstring(self) + L"\"";
  STARTUPINFOW plain{};
  plain.cb = sizeof plain;
  PROCESS_INFORMATION created{};
  // The block is wide, hence CREATE_UNICODE_ENVIRONMENT; on failure both returned handles stay
  // invalid.
  if (!CreateProcessW(self, command_line.data(), nullptr, nullptr, inherit_handles,
                      CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(), nullptr,
                      startup ? startup : &plain, &created)) {
    return {};
  }
  return {platform::FileHandle(created.hProcess), platform::FileHandle(created.hThread)};
}

std::string environment_variable(const std::string& name) {
  wchar_t value[32768];
  const DWORD length = GetEnvironmentVariableW(platform::wide(name).c_str(), value, 32768);
  // Zero means unset or failed, and a length of 32768 or more means the value did not fit; both
  // read as empty.
  if (length == 0 || length >= 32768) return "";
  return platform::narrow(std::wstring_view(value, length)).value_or("");
}

long wait_for_exit(const SelfProcess& self, DWORD ms) {
  if (WaitForSingleObject(self.process.get(), ms) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(self.process.get(), &code);
  return static_cast<long>(code);
}

}  // namespace quillory::testing
