// Build step: writes the program's command table as JSON, for the page's test that
// both sides name the same commands and argument keys: every command with the keys
// it reads, sorted in byte order.
// Usage: command_table <out.json>
#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>

#include "base/json.h"
#include "commands/dispatch.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: command_table <out.json>\n";
    return 2;
  }
  quillory::Json commands = quillory::Json::object();
  for (auto [name, keys] : quillory::command_argument_keys()) {
    std::sort(keys.begin(), keys.end());
    commands[name] = keys;
  }
  const std::string text = quillory::Json{{"commands", commands}}.dump(2) + "\n";

  std::ofstream out(argv[1], std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    std::cerr << "command_table: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
