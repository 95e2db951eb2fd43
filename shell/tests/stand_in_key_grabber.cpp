// A stand-in for another program that wants the shortcut's keys, for the
// whole-program tests: it tries to take the shortcut given as its argument
// (such as "Ctrl+Shift+M") over and over until the keys are free, takes them,
// prints "grabbed", and holds them until it is stopped. It gives up after a
// minute, with the last refusal.
#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <thread>

#include "linux/qt/x11_shortcuts.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: stand-in-key-grabber SHORTCUT\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication application(argc, argv);
  auto shortcut = quillory::fw::parse_shortcut(argv[1]);
  if (!shortcut.ok()) {
    std::fprintf(stderr, "%s\n", shortcut.error().c_str());
    return 2;
  }
  quillory::fw::X11Shortcuts keys;
  // As often as the server answers: the keys may be free for a moment only.
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  for (auto taken = keys.register_shortcut(shortcut.value()); !taken.ok();
       taken = keys.register_shortcut(shortcut.value())) {
    if (std::chrono::steady_clock::now() > until) {
      std::fprintf(stderr, "%s\n", taken.error().c_str());
      return 1;
    }
  }
  std::printf("grabbed\n");
  std::fflush(stdout);
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}
