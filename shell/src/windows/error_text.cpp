/*
 * Turns Windows error codes into UTF-8 text from the system's message table, falling back to the
 * bare number. It also wraps the calling thread's last error as a Failure.
 */
#include "windows/error_text.h"

#include <windows.h>

#include <cwctype>

#include "windows/wide.h"

namespace quillory::platform {

std::string system_error_text(unsigned long code) {
  wchar_t* buffer = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
  std::wstring text(buffer ? buffer : L"", length);
  LocalFree(buffer);
  while (!text.empty() && std::iswspace(text.back())) text.pop_back();
  auto utf8 = narrow(text);
  // A code the system has no text for, say 12345, comes back as "Windows error 12345".
  if (!utf8 || utf8->empty()) return "Windows error " + std::to_string(code);
  return *utf8;
}

Failure last_error_failure() { return fail(system_error_text(GetLastError())); }

}  // namespace quillory::platform
