// Build step: resolves the capabilities that the configuration names against the
// framework's catalogue of permissions, into the table the program carries, and
// fails the build when that table does not hold the expected number of commands.
// Usage: resolve_permissions <out.json> <catalogue.json> <app.json> <capabilities folder> <expected entries>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

constexpr int kMaxNesting = 8;

struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error("cannot read " + path.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

Json read_json(const fs::path& path) {
  try {
    return Json::parse(read_all(path));
  } catch (const Json::parse_error& e) {
    throw Error(path.string() + ": " + e.what());
  }
}

// The allow and deny lists of URL entries that come with a grant.
struct Scope {
  Json allow = Json::array();
  Json deny = Json::array();

  bool empty() const { return allow.empty() && deny.empty(); }
  void add(const Scope& other) {
    allow.insert(allow.end(), other.allow.begin(), other.allow.end());
    deny.insert(deny.end(), other.deny.begin(), other.deny.end());
  }
};

Scope scope_of(const Json& entry) {
  Scope scope;
  if (!entry.is_object()) return scope;
  if (entry.contains("allow")) scope.allow = entry.at("allow");
  if (entry.contains("deny")) scope.deny = entry.at("deny");
  return scope;
}

// Command name "plugin:<namespace>|<command>" → the scope the capability gives it.
using Granted = std::map<std::string, Scope>;

class Resolver {
 public:
  explicit Resolver(Json catalogue) : catalogue_(std::move(catalogue)) {}

  // An entry of a capability or of a set: a permission identifier, or an object
  // with "identifier" and a scope. Inside a set, a bare name is of the set's namespace.
  void entry(const Json& entry, const std::string& within, const Scope& inherited, Granted& out, int depth) const {
    std::string id = entry.is_string() ? entry.get<std::string>() : entry.at("identifier").get<std::string>();
    if (id.find(':') == std::string::npos && !within.empty()) id = within + ":" + id;
    Scope scope = inherited;
    scope.add(scope_of(entry));
    permission(id, scope, out, depth);
  }

 private:
  void permission(const std::string& id, const Scope& scope, Granted& out, int depth) const {
    if (depth > kMaxNesting) throw Error("permission sets nest too deep at " + id);
    const auto colon = id.rfind(':');
    if (colon == std::string::npos) throw Error("not a permission identifier: " + id);
    const std::string ns = id.substr(0, colon), name = id.substr(colon + 1);
    if (!catalogue_.contains(ns)) throw Error("unknown namespace in " + id);
    const Json& space = catalogue_.at(ns);

    if (name == "default") {
      for (const Json& e : space.at("default")) entry(e, ns, scope, out, depth + 1);
      return;
    }
    if (name.starts_with("deny-")) throw Error("deny permissions are not supported: " + id);
    if (!name.starts_with("allow-")) throw Error("unknown permission " + id);
    std::string command = name.substr(6);
    std::replace(command.begin(), command.end(), '-', '_');
    const Json& commands = space.at("commands");
    if (std::find(commands.begin(), commands.end(), command) == commands.end()) {
      throw Error("unknown permission " + id);
    }
    const std::string short_ns = ns.starts_with("core:") ? ns.substr(5) : ns;
    out["plugin:" + short_ns + "|" + command].add(scope);
  }

  Json catalogue_;
};

// The capabilities the configuration names, by identifier: inline ones and those of the folder.
std::map<std::string, Json> named_capabilities(const Json& config, const fs::path& folder) {
  std::map<std::string, Json> files;
  for (const auto& item : fs::directory_iterator(folder)) {
    if (item.path().extension() != ".json") continue;
    Json capability = read_json(item.path());
    const auto id = capability.at("identifier").get<std::string>();
    files[id] = std::move(capability);
  }
  std::map<std::string, Json> named;
  for (const Json& item : config.at("app").at("security").at("capabilities")) {
    if (item.is_string()) {
      auto found = files.find(item.get<std::string>());
      if (found == files.end()) throw Error("no capability file declares " + item.get<std::string>());
      named.insert(*found);
    } else {
      const auto id = item.at("identifier").get<std::string>();
      named[id] = item;
    }
  }
  return named;
}

// Capabilities in identifier order; scopes are numbered from 1 in that order.
Json resolve(const Resolver& resolver, const std::map<std::string, Json>& capabilities) {
  Json commands = Json::object(), scopes = Json::object();
  int next_scope = 1;
  for (const auto& [id, capability] : capabilities) {
    auto windows = capability.at("windows").get<std::vector<std::string>>();
    if (windows.empty()) throw Error("capability " + id + " names no window");
    std::sort(windows.begin(), windows.end());
    windows.erase(std::unique(windows.begin(), windows.end()), windows.end());

    Granted granted;
    for (const Json& e : capability.at("permissions")) resolver.entry(e, "", Scope{}, granted, 0);
    for (const auto& [command, scope] : granted) {
      Json grant = {{"windows", windows}, {"webviews", Json::array()}, {"origin", "local"}, {"scope", nullptr}};
      if (!scope.empty()) {
        grant["scope"] = next_scope;
        scopes[std::to_string(next_scope++)] = {{"allow", scope.allow}, {"deny", scope.deny}};
      }
      commands[command].push_back(std::move(grant));
    }
  }
  return {{"commands", commands}, {"scopes", scopes}};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: resolve_permissions <out.json> <catalogue.json> <app.json> <capabilities folder> "
                 "<expected entries>\n";
    return 2;
  }
  try {
    const fs::path out_path = argv[1];
    const Resolver resolver(read_json(argv[2]));
    const Json table = resolve(resolver, named_capabilities(read_json(argv[3]), argv[4]));

    const std::size_t expected = std::stoul(argv[5]);
    if (table.at("commands").size() != expected) {
      throw Error("the resolved permission table has " + std::to_string(table.at("commands").size()) + " entries, " +
                  std::to_string(expected) + " expected");
    }

    // Rewrite only on change, so an unchanged table rebuilds nothing.
    const std::string text = table.dump(2) + "\n";
    if (fs::exists(out_path) && read_all(out_path) == text) return 0;
    std::ofstream(out_path, std::ios::binary) << text;
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "resolve_permissions: " << e.what() << '\n';
    return 1;
  }
}
