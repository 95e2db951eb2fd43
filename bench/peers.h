#pragma once
// The programs the benchmarks start: the built program; the engine's floor (one
// bare window of the same Qt WebEngine, engine_floor.cpp); and Debian's Chromium
// showing the same built page as an app window (the nearest peer: a browser shell
// around the same page). Each gets fresh configuration, data and cache folders
// under the scratch folder, and a DevTools port.
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "devtools.h"
#include "http_server.h"
#include "launched.h"

inline constexpr const char* kChromium = "/usr/bin/chromium";

int free_port();

using Variables = std::vector<std::pair<QString, QString>>;

std::unique_ptr<Launched> start_program(const std::filesystem::path& scratch, int devtools_port,
                                        const Variables& variables = {});

std::unique_ptr<Launched> start_floor(const std::filesystem::path& scratch, int devtools_port);

// A second call with the same scratch folder opens another app window in the first Chromium.
std::unique_ptr<Launched> start_chromium(const std::filesystem::path& scratch, int devtools_port, const QString& url);

// Connects to the page whose address ends as given and waits until it has rendered.
bool rendered(DevTools& page, int devtools_port, const QString& address_end);

// Connects to the program's main page and waits until it has rendered.
bool open_main_page(DevTools& page, int devtools_port);

// The built program with its main page open and rendered; null, having said why, when
// it did not start or its page did not load.
std::unique_ptr<Launched> start_program_on_main_page(const std::filesystem::path& scratch, DevTools& main_page);

// The built page served for Chromium; null, having said why, when Chromium is missing
// or the page cannot be served.
std::unique_ptr<HttpServer> serve_page_for_chromium();
