#pragma once
// Helper programs started with pipes: the child's standard input is a pipe, its
// standard output a pipe (a stream socket on Linux, see end()), its standard
// error the null device, and ending it also ends whatever it started (it leads
// a process group of its own; on Windows it runs in a job object of its own,
// with no console window).
#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"
#include "platform/file_handle.h"

namespace quillory::platform {

// The file name of an executable on this system ("name" here, "name.exe" on Windows).
std::string executable_file_name(std::string_view stem);

class ChildProcess {
 public:
  // Starts the executable with no arguments, the caller's environment and working
  // folder. A missing or unrunnable file fails here, with the system's text.
  static Result<ChildProcess> start(const std::filesystem::path& executable);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ~ChildProcess() { end(); }

  // Closes both pipes, ends the child with whatever it started and waits for the
  // child to exit; a reader of the output, wherever the handle went, then sees
  // the end of the stream. Doing it again does nothing.
  void end();

  FileHandle input;   // writes to the child's standard input (see write_all)
  FileHandle output;  // reads the child's standard output

 private:
#ifdef _WIN32
  ChildProcess(FileHandle process, FileHandle job, FileHandle input, FileHandle output);
  FileHandle process_;
  FileHandle job_;  // holds the child and everything it starts
#else
  ChildProcess(int pid, FileHandle input, FileHandle output, FileHandle output_hold);
  int pid_;
  FileHandle output_hold_;  // a second handle on the output, to end its reading
#endif
};

}  // namespace quillory::platform
