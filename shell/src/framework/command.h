#pragma once
// A named call from a window's page and its one reply.
#include <functional>
#include <string>
#include <vector>

#include "base/json.h"

namespace quillory::fw {

struct Reply {
  bool ok = true;
  Json value;  // the success value, or the failure message as a JSON string

  static Reply success(Json value) { return {true, std::move(value)}; }
  static Reply failure(std::string message) { return {false, Json(std::move(message))}; }
};

// Whether the calling page is the program's own embedded page.
enum class PageOrigin { Own, Foreign };

// URL patterns ("*" is any run of characters) that come with a permitted plugin call.
struct UrlScope {
  std::vector<std::string> allow;
  std::vector<std::string> deny;
  bool operator==(const UrlScope&) const = default;
};

struct Call {
  std::string name;
  Json args;           // normally an object; anything else counts as no keys;
                       // discarded when the page's text could not be read
  std::string window;  // label of the calling window
  // Answers the call; safe from any thread, and only the first answer counts.
  std::function<void(Reply)> respond;
  PageOrigin origin = PageOrigin::Foreign;  // the channel sets it for every call
  UrlScope scope = {};                      // set by the permission check
};

}  // namespace quillory::fw
