#pragma once
// What the start and memory benchmarks read of each program they start: the time to
// its main page's first paint, and the memory of all its processes once its pages
// have rendered.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "launched.h"

// Starts one program with fresh folders under scratch and its DevTools at the port.
using Starter = std::function<std::unique_ptr<Launched>(const std::filesystem::path& scratch, int devtools_port)>;

// From the start of the process to the first contentful paint of its page at /index.html.
std::optional<double> first_render_ms(const Starter& start);

// A moment for the processes to settle, then the proportional set sizes of every process
// below the benchmark (adopted orphans included): the one program's while it runs alone.
long settled_kib();

double mebibytes(long kib);
