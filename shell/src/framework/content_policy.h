#pragma once
#include <string>

namespace quillory::fw {

// The HTML with the content security policy as the first element of its head.
std::string with_policy(std::string html, const std::string& policy);

}  // namespace quillory::fw
