/*
 * Starts and stops the benchmarks' child processes. Launched runs a program with its standard
 * streams on the null device and on destruction terminates it, killing it if it has not ended
 * within 10 s. stop_strays sends SIGTERM to each pid children() lists for this process, reaps
 * those that end within 5 s, then kills and reaps the rest.
 */
#include "launched.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QThread>

#include "process_stats.h"

namespace {

constexpr int kStrayWaitMs = 5000;

// WNOHANG returns 0 while the child still runs, so an ended pid, or one waitpid rejects, leaves
// the list.
bool reaped(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; }

}  // namespace

void adopt_orphans() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }

void stop_strays() {
  std::vector<pid_t> strays = children(::getpid());
  for (pid_t pid : strays) ::kill(pid, SIGTERM);
  for (int waited = 0; !strays.empty() && waited < kStrayWaitMs; waited += 50) {
    std::erase_if(strays, reaped);
    QThread::msleep(50);
  }
  for (pid_t pid : strays) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
}

Launched::Launched(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment) {
  process_.setProcessEnvironment(environment);
  process_.setStandardInputFile(QProcess::nullDevice());
  process_.setStandardOutputFile(QProcess::nullDevice());
  process_.setStandardErrorFile(QProcess::nullDevice());
  process_.start(program, arguments);
  started_ = process_.waitForStarted(10000);
}

Launched::~Launched() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(10000)) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}
