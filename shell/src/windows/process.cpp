#include "platform/process.h"

#include <windows.h>

#include <atomic>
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

// An inheritable copy of one of our handles, for one start: closed as soon as
// the child has it.
Result<FileHandle> inheritable_copy(HANDLE handle) {
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
    return last_error_failure();
  }
  return FileHandle(copy);
}

// Start-up information that hands the child exactly these three handles, as its
// standard input, output and error, and puts it in the job from its start, so
// whatever it starts is in the job too.
class ChildStartup {
 public:
  ChildStartup(HANDLE job, HANDLE input, HANDLE output, HANDLE error) : job_(job), handles_{input, output, error} {}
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
    if (!UpdateProcThreadAttribute(list(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_, sizeof handles_, nullptr,
                                   nullptr) ||
        !UpdateProcThreadAttribute(list(), 0, PROC_THREAD_ATTRIBUTE_JOB_LIST, &job_, sizeof job_, nullptr, nullptr)) {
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
  HANDLE job_;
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

  // The child's ends go to it as inheritable copies, named in the handle list:
  // it inherits those and nothing else of ours, and the copies are closed as soon
  // as it has started. While they exist, only a start that inherits every
  // inheritable handle, with no list, could take them too; the program starts
  // processes here alone, each with a list of its own ends (so two exchanges at
  // once never swap theirs), and so none does.
  const HANDLE ends[3] = {in.value().theirs.get(), out.value().theirs.get(), null_device.get()};
  FileHandle inheritable[3];
  for (int i = 0; i < 3; ++i) {
    auto copy = inheritable_copy(ends[i]);
    if (!copy.ok()) return copy.failure();
    inheritable[i] = std::move(copy).value();
  }
  ChildStartup child_startup(job.value().get(), inheritable[0].get(), inheritable[1].get(), inheritable[2].get());
  auto startup = child_startup.prepare();
  if (!startup.ok()) return startup.failure();

  std::wstring command_line = L"\"" + executable.wstring() + L"\"";
  PROCESS_INFORMATION created{};
  const BOOL started = CreateProcessW(executable.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                                      &startup.value()->StartupInfo, &created);
  const DWORD start_error = GetLastError();
  for (FileHandle& copy : inheritable) copy.reset();
  if (!started) return fail(system_error_text(start_error));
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
