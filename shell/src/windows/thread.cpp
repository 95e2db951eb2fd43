/*
 * Runs work on a named thread with a given stack reservation, either waiting for it to finish or
 * leaving it to run on. begin hands a heap Job to the new thread. The thread takes ownership of
 * it, names itself and then runs the work.
 */
#include "platform/thread.h"

#include <windows.h>
#include <process.h>

#include <memory>

#include "platform/file_handle.h"
#include "windows/error_text.h"
#include "windows/thread_description.h"
#include "windows/wide.h"

namespace quillory::platform {
namespace {

struct Job {
  std::function<void()> work;
  std::wstring name;
};

unsigned __stdcall start(void* arg) {
  std::unique_ptr<Job> job(static_cast<Job*>(arg));
  SetThreadDescription(GetCurrentThread(), job->name.c_str());
  job->work();
  return 0;
}

// The new thread's handle; the thread owns the job once it runs.
Result<FileHandle> begin(const std::string& name, std::size_t stack_bytes, std::function<void()> work) {
  auto job = std::make_unique<Job>(Job{std::move(work), wide(name)});
  // With this flag the size is the stack's reservation, not its initial commit.
  const auto thread = _beginthreadex(nullptr, static_cast<unsigned>(stack_bytes), start, job.get(),
                                     STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == 0) return fail(system_error_text(_doserrno));
  // Ownership passes to the thread only once it has started; if the start fails, the unique_ptr
  // still frees the job.
  job.release();
  return FileHandle(reinterpret_cast<HANDLE>(thread));
}

}  // namespace

Status run_on_thread(const std::string& name, std::size_t stack_bytes, const std::function<void()>& work) {
  auto thread = begin(name, stack_bytes, work);
  if (!thread.ok()) return thread.failure();
  // The handle closes when thread leaves scope, after the wait.
  WaitForSingleObject(thread.value().get(), INFINITE);
  return success();
}

Status start_detached_thread(const std::string& name, std::size_t stack_bytes, std::function<void()> work) {
  auto thread = begin(name, stack_bytes, std::move(work));
  if (!thread.ok()) return thread.failure();
  return success();  // closing the handle leaves the thread running
}

}  // namespace quillory::platform
