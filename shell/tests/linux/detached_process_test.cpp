/*
 * Checks that start_detached runs a command that is not left as a child of the test process and
 * gets the null device as standard input. It also checks that a command that cannot run fails at
 * once, with the program name and the system's error text, and leaves no child behind.
 */
#include "platform/detached_process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "scratch_folder.h"
#include "wait_for.h"

namespace quillory::platform {
namespace {

using testing::read_file;

TEST(StartDetached, RunsTheProgramAsNobodysChildOfOurs) {
  testing::ScratchFolder scratch;
  const auto out = scratch.path() / "parent";
  // The script writes its parent's pid, then the line it read or none if the read got nothing, to
  // the file named by its first argument.
  ASSERT_TRUE(
      start_detached({"sh", "-c", "read line; echo \"$PPID ${line:-none}\" > \"$1\"", "sh", out.string()}).ok());

  // waitpid on -1 fails with ECHILD only when this process has no children at all.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "no child is left to reap";
  EXPECT_EQ(errno, ECHILD);
  ASSERT_TRUE(testing::wait_for([&] { return read_file(out).ends_with("\n"); }));
  const std::string line = read_file(out);
  EXPECT_NE(std::stol(line), static_cast<long>(::getpid()));
  EXPECT_TRUE(line.ends_with(" none\n")) << "standard input is the null device: " << line;
}

TEST(StartDetached, FailsAtOnceWhenTheProgramCannotRun) {
  testing::ScratchFolder scratch;
  const auto plain = scratch.path() / "not-a-program";
  testing::write_file(plain, "data");
  struct Case {
    std::vector<std::string> command;
    std::string message;
  };
  const Case cases[] = {
      {{"quillory-no-such-program", "x"}, "quillory-no-such-program: No such file or directory"},
      {{"/nonexistent/browser"}, "/nonexistent/browser: No such file or directory"},
      {{plain.string()}, plain.string() + ": Permission denied"},
      {{}, "No program to start"},
  };
  for (const Case& c : cases) {
    auto started = start_detached(c.command);
    ASSERT_FALSE(started.ok()) << c.message;
    EXPECT_EQ(started.error(), c.message);
  }
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

}  // namespace
}  // namespace quillory::platform
