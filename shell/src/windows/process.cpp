#include "platform/process.h"

#include <windows.h>

#include <atomic>
#include <memory>
#include <vector>

#include "windows/error_text.h"

namespace quillory::platform {
namespace {

constexpr DWORD kPipeBuffer = 64 * 1024;

FileHandle adopt(HANDLE handle) { return FileHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle); }

struct Pipe {
  FileHandle ours;
  FileHandle theirs;
};

// The child's standard input. A named pipe, because only those can be written
// overlapped, which lets a write give up at a time limit. It has one instance
// and its client end is opened right away, so nobody else can take it.
Result<Pipe> make_input_pipe() {
  static std::atomic<unsigned long> serial{0};
  const std::wstring name =
      L"\\\\.\\pipe\\quillory-bridge-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++serial);
  FileHandle ours = adopt(CreateNamedPipeW(
      name.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, kPipeBuffer, kPipeBuffer, 0, nullptr));
  if (!ours.valid()) return last_error_failure();
  FileHandle theirs = adopt(CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!theirs.valid()) return last_error_failure();
  return Pipe{std::move(ours), std::move(theirs)};
}

Result<Pipe> make_output_pipe() {
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, nullptr, kPipeBuffer)) return last_error_failure();
  return Pipe{FileHandle(read), FileHandle(write)};
}

// A job that ends everything in it once its last handle closes, so not even a
// crash of ours leaves a bridge behind.
Result<FileHandle> make_job() {
  FileHandle job(CreateJobObjectW(nullptr, nullptr));
  if (!job.valid()) return last_error_failure();
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    return last_error_failure();
  }
  return job;
}

// A process of the same executable that never runs, there only to lend the
// child its handle table: the child is started as its child, so the child's
// pipe ends become inheritable in that table and never in ours, where a process
// that anything else in the program starts meanwhile would take them. It is in
// the child's job, which the child then joins from its start, and it is ended
// as soon as the child has started.
class Lender {
 public:
  static Result<Lender> start(const std::filesystem::path& executable, std::wstring& command_line, HANDLE job) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION created{};
    if (!CreateProcessW(executable.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                        CREATE_NO_WINDOW | CREATE_SUSPENDED, nullptr, nullptr, &startup, &created)) {
      return last_error_failure();
    }
    CloseHandle(created.hThread);
    Lender lender(FileHandle(created.hProcess));
    if (!AssignProcessToJobObject(job, lender.process_.get())) return last_error_failure();
    return lender;
  }
  Lender(Lender&&) noexcept = default;
  Lender& operator=(Lender&&) = delete;
  ~Lender() {
    if (!process_.valid()) return;
    TerminateProcess(process_.get(), 1);
    WaitForSingleObject(process_.get(), INFINITE);
  }

  // An inheritable copy of one of our handles in the lender's table, which
  // goes with the lender.
  Result<HANDLE> lend(HANDLE ours) const {
    HANDLE theirs = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), ours, process_.get(), &theirs, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
      return last_error_failure();
    }
    return theirs;
  }

  HANDLE process() const { return process_.get(); }

 private:
  explicit Lender(FileHandle process) : process_(std::move(process)) {}
  FileHandle process_;
};

// Start-up information that makes the child the lender's and hands it exactly
// these three of the lender's handles, as its standard input, output and error.
class ChildStartup {
 public:
  ChildStartup(HANDLE parent, HANDLE input, HANDLE output, HANDLE error)
      : parent_(parent), handles_{input, output, error} {}
  ChildStartup(const ChildStartup&) = delete;
  ChildStartup& operator=(const ChildStartup&) = delete;
  ~ChildStartup() {
    if (ready_) DeleteProcThreadAttributeList(list());
  }

  Result<STARTUPINFOEXW*> prepare() {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 2, 0, &size);
    storage_.resize(size);
    if (!InitializeProcThreadAttributeList(list(), 2, 0, &size)) return last_error_failure();
    ready_ = true;
    if (!UpdateProcThreadAttribute(list(), 0, PROC_THREAD_ATTRIBUTE_PARENT_PROCESS, &parent_, sizeof parent_, nullptr,
                                   nullptr) ||
        !UpdateProcThreadAttribute(list(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_, sizeof handles_, nullptr,
                                   nullptr)) {
      return last_error_failure();
    }
    info_.StartupInfo.cb = sizeof info_;
    info_.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    info_.StartupInfo.hStdInput = handles_[0];
    info_.StartupInfo.hStdOutput = handles_[1];
    info_.StartupInfo.hStdError = handles_[2];
    info_.lpAttributeList = list();
    return &info_;
  }

 private:
  LPPROC_THREAD_ATTRIBUTE_LIST list() { return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data()); }
  HANDLE parent_;
  HANDLE handles_[3];
  std::vector<unsigned char> storage_;
  bool ready_ = false;
  STARTUPINFOEXW info_{};
};

}  // namespace

std::string executable_file_name(std::string_view stem) { return std::string(stem) + ".exe"; }

ChildProcess::ChildProcess(FileHandle process, FileHandle job, FileHandle input, FileHandle output)
    : input(std::move(input)), output(std::move(output)), process_(std::move(process)), job_(std::move(job)) {}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept = default;

Result<ChildProcess> ChildProcess::start(const std::filesystem::path& executable) {
  auto in = make_input_pipe();
  if (!in.ok()) return in.failure();
  auto out = make_output_pipe();
  if (!out.ok()) return out.failure();
  FileHandle null_device =
      adopt(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!null_device.valid()) return last_error_failure();
  auto job = make_job();
  if (!job.ok()) return job.failure();

  std::wstring command_line = L"\"" + executable.wstring() + L"\"";
  auto lender = Lender::start(executable, command_line, job.value().get());
  if (!lender.ok()) return lender.failure();
  HANDLE lent[3];
  const HANDLE ours[3] = {in.value().theirs.get(), out.value().theirs.get(), null_device.get()};
  for (int i = 0; i < 3; ++i) {
    auto handle = lender.value().lend(ours[i]);
    if (!handle.ok()) return handle.failure();
    lent[i] = handle.value();
  }
  ChildStartup child_startup(lender.value().process(), lent[0], lent[1], lent[2]);
  auto startup = child_startup.prepare();
  if (!startup.ok()) return startup.failure();

  PROCESS_INFORMATION created{};
  if (!CreateProcessW(executable.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                      CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr, &startup.value()->StartupInfo,
                      &created)) {
    return last_error_failure();
  }
  FileHandle process(created.hProcess);
  CloseHandle(created.hThread);
  return ChildProcess(std::move(process), std::move(job).value(), std::move(in).value().ours,
                      std::move(out).value().ours);
}

void ChildProcess::end() {
  input.reset();
  output.reset();
  if (!process_.valid()) return;
  TerminateJobObject(job_.get(), 1);  // fails harmlessly when everything in it has exited
  WaitForSingleObject(process_.get(), INFINITE);
  process_.reset();
  job_.reset();
}

}  // namespace quillory::platform
