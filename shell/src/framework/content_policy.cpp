/*
 * Inserts a CSP meta element right after the first exact "<head>"; a page without that tag gets
 * the element prepended.
 */
#include "framework/content_policy.h"

namespace quillory::fw {

std::string with_policy(std::string html, const std::string& policy) {
  const std::string meta = "<meta http-equiv=\"Content-Security-Policy\" content=\"" + policy + "\">";
  constexpr std::string_view head = "<head>";
  const auto at = html.find(head);
  if (at == std::string::npos) return meta + html;
  html.insert(at + head.size(), meta);
  return html;
}

}  // namespace quillory::fw
