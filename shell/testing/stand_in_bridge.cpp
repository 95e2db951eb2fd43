// A stand-in for the native text bridge, for tests. It is started like the real
// one (no arguments, one request line on standard input) and is scripted by the
// JSON file that QUILLORY_BRIDGE_SCENARIO names. Without that variable, or with
// an empty scenario, it reads its input and answers {"ok":true,"result":null}.
//
// Scenario members (all optional):
//   "reply"      text written to standard output exactly as given (no line feed
//                is added), whatever the request was
//   "field"      a target text field (see below); used when there is no "reply"
//   "delayMs"    wait this long after reading the input before answering (or,
//                without "readInput", before exiting)
//   "readInput"  false: do not read the input, do not answer, and exit
//                (or, with "stay", never)
//   "stay"       true: keep running after answering, until killed
//   "flood"      text written to standard output again and again, without end,
//                after "reply" (or in place of an answer), even without reading
//   "escape"     true: first start a process that keeps standard input and
//                output open until it is killed; its id goes into the record as
//                "escaped". On Linux it leaves the process group (setsid); on
//                Windows it is a copy of this program that inherits its handles
//                (and stays in its job, which it cannot leave)
//   "pipes"      true: answer with the number of pipe handles this process
//                holds as the result, whatever the request (Windows only)
//   "record"     a file to which every run appends one JSON line:
//                {"pid": <its process id>, "request": <the bytes it read, as a string>}
//                ("request" is missing when it did not read)
//
// The target text field keeps its state in the scenario file itself, so a test
// sees the field change from one bridge process to the next:
//   "field": {"text": "...", "start": 4, "end": 9, ...}
//   "start"/"end" select a part of "text", in UTF-16 code units; without both
//   there is no selection. Every other member of "field" (such as "app",
//   "sensitive", "canApply", "anchorX", "createdAt", "token") goes into the capture
//   as it is, over the defaults.
//   capture    → {"app":"stand-in","canApply":true,"createdAt":<now, ms>,
//                 "editable":true,"end":…,"passage":<text>,"sensitive":false,"start":…}
//                 or null when nothing is selected
//   apply      → replaces the selection by "replacement", selects the new text,
//                remembers the previous field as "field"."undo", answers {"after": <text>}
//   undo       → when "expected" equals the field's text, restores "undo" and
//                answers {"after": <restored text>}; otherwise
//                {"ok":false,"error":"The text changed since the replacement."}
//   clipboard  → stores "text" as the scenario's "clipboard", answers null
//   status, permission → {"granted": true}
#ifdef _WIN32
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

namespace {

using Json = nlohmann::json;

std::string read_all(std::istream& in) { return std::string(std::istreambuf_iterator<char>(in), {}); }

void write_atomically(const std::filesystem::path& path, const std::string& bytes) {
  const auto temp = path.string() + ".next";
  std::ofstream(temp, std::ios::binary | std::ios::trunc) << bytes;
  std::filesystem::rename(temp, path);
}

// The byte offset of a UTF-16 offset in UTF-8 text (clamped to its end).
std::size_t byte_offset(const std::string& text, long units) {
  std::size_t i = 0;
  while (i < text.size() && units > 0) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    units -= length == 4 ? 2 : 1;
    i += length;
  }
  return std::min(i, text.size());
}

long utf16_length(const std::string& text) {
  long units = 0;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b & 0xC0) != 0x80) units += b >= 0xF0 ? 2 : 1;
  }
  return units;
}

long process_id() {
#ifdef _WIN32
  return _getpid();
#else
  return ::getpid();
#endif
}

// Until the process is ended from outside.
[[noreturn]] void stay() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

#ifdef _WIN32
// A copy of this program, started with an argument that makes it stay, holding
// every inheritable handle of ours; its process id, or -1.
long start_staying_copy() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command_line = L"\"" + std::wstring(self) + L"\" stay";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION created{};
  if (!CreateProcessW(self, command_line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                      &created)) {
    return -1;
  }
  CloseHandle(created.hThread);
  CloseHandle(created.hProcess);
  return static_cast<long>(created.dwProcessId);
}

long pipes_held() {
  long pipes = 0;
  for (ULONG_PTR value = 4; value < 0x4000; value += 4) {
    pipes += GetFileType(reinterpret_cast<HANDLE>(value)) == FILE_TYPE_PIPE;
  }
  return pipes;
}
#endif

Json ok(Json result) { return {{"ok", true}, {"result", std::move(result)}}; }

// Answers one request against the field, changing the scenario where the field changes.
Json answer_field(Json& scenario, const Json& request) {
  Json& field = scenario["field"];
  const std::string command = request.value("command", "");
  if (command == "capture") {
    if (!field.contains("start") || !field.contains("end")) return ok(nullptr);
    Json capture = {{"app", "stand-in"},
                    {"canApply", true},
                    {"createdAt", std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::system_clock::now().time_since_epoch())
                                      .count()},
                    {"editable", true},
                    {"sensitive", false}};
    for (const auto& [key, value] : field.items()) {
      if (key != "text" && key != "undo") capture[key] = value;
    }
    capture["passage"] = field.value("text", "");
    return ok(capture);
  }
  if (command == "apply") {
    const std::string text = field.value("text", "");
    const std::size_t from = byte_offset(text, field.value("start", 0L));
    const std::size_t to = std::max(from, byte_offset(text, field.value("end", 0L)));
    const std::string replacement = request.value("replacement", "");
    Json previous = field;
    previous.erase("undo");
    field["text"] = text.substr(0, from) + replacement + text.substr(to);
    field["end"] = field.value("start", 0L) + utf16_length(replacement);
    field["undo"] = previous;
    return ok({{"after", field["text"]}});
  }
  if (command == "undo") {
    if (!field.contains("undo") || request.value("expected", Json()) != field["text"]) {
      return {{"ok", false}, {"error", "The text changed since the replacement."}};
    }
    field = Json(field["undo"]);
    return ok({{"after", field["text"]}});
  }
  if (command == "clipboard") {
    scenario["clipboard"] = request.value("text", "");
    return ok(nullptr);
  }
  if (command == "status" || command == "permission") return ok({{"granted", true}});
  return {{"ok", false}, {"error", "Unknown command"}};
}

}  // namespace

int main(int argc, char**) {
#ifdef _WIN32
  if (argc > 1) stay();  // the copy that "escape" starts
  // The bytes as they are: no line-end translation, no end-of-file character.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::ios::sync_with_stdio(false);
  const char* scenario_path = std::getenv("QUILLORY_BRIDGE_SCENARIO");
  Json scenario = Json::object();
  if (scenario_path && *scenario_path) {
    std::ifstream in(scenario_path, std::ios::binary);
    scenario = Json::parse(read_all(in));
  }

  Json record = {{"pid", process_id()}};
  if (scenario.value("escape", false)) {
#ifdef _WIN32
    record["escaped"] = start_staying_copy();
#else
    const pid_t escaped = ::fork();
    if (escaped == 0) {
      ::setsid();
      stay();
    }
    record["escaped"] = escaped;
#endif
  }
  const bool reads = scenario.value("readInput", true);
  std::string request_text;
  if (reads) {
    request_text = read_all(std::cin);
    record["request"] = request_text;
  }
  if (scenario.contains("record")) {
    std::ofstream(scenario["record"].get<std::string>(), std::ios::binary | std::ios::app) << record.dump() << '\n';
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(scenario.value("delayMs", 0L)));
  const bool stays = scenario.value("stay", false);
  const bool floods = scenario.contains("flood");
  if (!reads && !floods) {
    if (stays) stay();
    return 0;
  }

  std::string reply;
  if (scenario.contains("reply")) {
    reply = scenario["reply"].get<std::string>();
#ifdef _WIN32
  } else if (scenario.value("pipes", false)) {
    reply = ok(pipes_held()).dump() + '\n';
#endif
  } else if (floods) {
  } else if (scenario.contains("field")) {
    const Json answer = answer_field(scenario, Json::parse(request_text));
    write_atomically(scenario_path, scenario.dump());
    reply = answer.dump() + '\n';
  } else {
    reply = ok(nullptr).dump() + '\n';
  }
  std::cout << reply << std::flush;
  // Until the reader goes away (or the process is ended); many copies a write,
  // since a write a byte is slow where a write costs a call to the system.
  const std::string piece = floods ? scenario["flood"].get<std::string>() : "";
  std::string flood = piece;
  while (!piece.empty() && flood.size() < 4096) flood += piece;
  while (floods && std::cout << flood << std::flush) {
  }

  if (stays) stay();
  return 0;
}
