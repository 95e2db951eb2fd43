#pragma once
// The permissions granted to the page, as the build resolved them, and the
// check that every "plugin:" call passes before it runs.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "framework/command.h"

namespace quillory::fw {

struct Grant {
  std::vector<std::string> windows;   // labels, matched exactly
  std::vector<std::string> webviews;  // labels, matched exactly
  PageOrigin origin = PageOrigin::Own;
  std::optional<int> scope;  // a key of PermissionTable::scopes
};

struct PermissionTable {
  // Keyed by the full command name, "plugin:<namespace>|<command>".
  std::map<std::string, std::vector<Grant>, std::less<>> commands;
  std::map<int, UrlScope> scopes;
};

// The table in the form the build writes it.
Result<PermissionTable> parse_permission_table(const Json& table);

// The merged scopes of the grants that allow the call, or the refusal.
Result<UrlScope> check_plugin_call(const PermissionTable& table, std::string_view command, std::string_view window,
                                   PageOrigin origin);

// "*" in the pattern stands for any run of characters, the empty one included.
bool matches_url_pattern(std::string_view pattern, std::string_view url);

// At least one allow pattern matches and no deny pattern does.
bool url_allowed(const UrlScope& scope, std::string_view url);

}  // namespace quillory::fw
