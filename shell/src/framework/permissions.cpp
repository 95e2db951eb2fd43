/*
 * Turns the build's JSON permission table into a PermissionTable, then decides for each plugin
 * call whether some grant covers its command, window label and page origin, merging the URL scopes
 * of every grant that does. check_plugin_call relies on parse_permission_table having confirmed
 * that each grant's scope number is a key of scopes. url_allowed then tests a URL against that
 * merged scope, and matches_url_pattern does the wildcard match.
 */
#include "framework/permissions.h"

#include <algorithm>

namespace quillory::fw {
namespace {

Failure invalid(const std::string& what) { return fail("The built-in permission table is invalid: " + what); }

std::vector<std::string> strings(const Json& list) { return list.get<std::vector<std::string>>(); }

// Each allow or deny entry is an object; only its "url" string is kept, in list order.
std::vector<std::string> url_patterns(const Json& list) {
  std::vector<std::string> patterns;
  for (const Json& entry : list) patterns.push_back(entry.at("url").get<std::string>());
  return patterns;
}

bool contains(const std::vector<std::string>& labels, std::string_view label) {
  return std::find(labels.begin(), labels.end(), label) != labels.end();
}

}  // namespace

Result<PermissionTable> parse_permission_table(const Json& json) {
  try {
    PermissionTable table;
    // Scopes are read before commands so each grant's scope number can be checked against them;
    // JSON keys are strings, so "3" becomes key 3 through stoi, which throws on a non-number and
    // lands in the catch below.
    for (const auto& [number, scope] : json.at("scopes").items()) {
      table.scopes[std::stoi(number)] = {url_patterns(scope.at("allow")), url_patterns(scope.at("deny"))};
    }
    for (const auto& [command, grants] : json.at("commands").items()) {
      auto& list = table.commands[command];
      for (const Json& g : grants) {
        // Only "local" grants are accepted, and each stored grant gets PageOrigin::Own.
        if (g.at("origin") != "local") return invalid(command + " names an origin other than the program's page");
        Grant grant{strings(g.at("windows")), strings(g.at("webviews")), PageOrigin::Own, std::nullopt};
        if (!g.at("scope").is_null()) {
          grant.scope = g.at("scope").get<int>();
          if (!table.scopes.contains(*grant.scope)) return invalid(command + " names a scope that does not exist");
        }
        list.push_back(std::move(grant));
      }
    }
    return table;
  } catch (const std::exception& e) {  // JSON type errors and scope numbers that are not numbers
    return invalid(e.what());
  }
}

Result<UrlScope> check_plugin_call(const PermissionTable& table, std::string_view command, std::string_view window,
                                   PageOrigin origin) {
  UrlScope merged;
  bool granted = false;
  if (auto entry = table.commands.find(command); entry != table.commands.end()) {
    for (const Grant& grant : entry->second) {
      // A grant applies when its origin matches and the label is in either its windows or its
      // webviews list; a grant without a scope still allows the call but adds no patterns.
      if (grant.origin != origin || !(contains(grant.windows, window) || contains(grant.webviews, window))) continue;
      granted = true;
      if (!grant.scope) continue;
      const UrlScope& scope = table.scopes.at(*grant.scope);
      merged.allow.insert(merged.allow.end(), scope.allow.begin(), scope.allow.end());
      merged.deny.insert(merged.deny.end(), scope.deny.begin(), scope.deny.end());
    }
  }
  // An unknown command and a known one with no matching grant get the same refusal; a granted call
  // whose grants all lack scopes returns an empty UrlScope, which url_allowed rejects for every
  // URL.
  if (!granted) return fail(std::string(command) + " is not allowed in the window \"" + std::string(window) + "\"");
  return merged;
}

// Example "a*c" against "abbc": "a" matches, the star records p=1 and resume=1, "c" then fails on
// "b" twice and each failure retries one URL character further, until "c" meets "c" and both ends
// are reached.
bool matches_url_pattern(std::string_view pattern, std::string_view url) {
  // Backs up to the last "*" on a mismatch: at worst pattern length times URL length, never exponential.
  std::size_t p = 0, u = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (u < url.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = u;
    } else if (p < pattern.size() && pattern[p] == url[u]) {
      ++p;
      ++u;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      u = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Trailing stars were skipped above, so "a*" matches "a"; an empty pattern matches only the
  // empty URL.
  return p == pattern.size();
}

// With an empty allow list the result is false whatever the deny list holds.
bool url_allowed(const UrlScope& scope, std::string_view url) {
  auto matches = [url](const std::string& pattern) { return matches_url_pattern(pattern, url); };
  return std::any_of(scope.allow.begin(), scope.allow.end(), matches) &&
         std::none_of(scope.deny.begin(), scope.deny.end(), matches);
}

}  // namespace quillory::fw
