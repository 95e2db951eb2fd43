#pragma once
// A process a benchmark starts: stopped by its PID and reaped with the object.
#include <sys/types.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

// From here on, processes that lose their parent below this one (a browser's
// helpers, double-forked handlers) become its children instead of init's.
void adopt_orphans();

// Stops, by PID, every child this process still has, and reaps each: the orphans
// adopted since the launched processes ended.
void stop_strays();

// Calls stop_strays on leaving the scope.
struct StrayGuard {
  StrayGuard() = default;
  StrayGuard(const StrayGuard&) = delete;
  StrayGuard& operator=(const StrayGuard&) = delete;
  ~StrayGuard() { stop_strays(); }
};

class Launched {
 public:
  Launched(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment);
  Launched(const Launched&) = delete;
  Launched& operator=(const Launched&) = delete;
  ~Launched();

  bool started() const { return started_; }
  pid_t pid() const { return static_cast<pid_t>(process_.processId()); }
  // Waits for it to end by itself.
  bool finished(int wait_ms) { return process_.waitForFinished(wait_ms); }

 private:
  QProcess process_;
  bool started_ = false;
};
