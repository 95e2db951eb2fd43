/*
 * Turns the embedded configuration JSON into an AppConfig and reports any missing key or wrong
 * type as one failure naming the problem.
 */
#include "framework/context.h"

namespace quillory::fw {
namespace {

Failure invalid(const std::string& what) { return fail("The built-in configuration is invalid: " + what); }

}  // namespace

Result<AppConfig> parse_app_config(const Json& config) {
  // Every at() and get() throws on a missing key or a mismatched type; the catch turns that into
  // the failure, so no partial configuration is returned.
  try {
    AppConfig app;
    app.product_name = config.at("productName").get<std::string>();
    app.version = config.at("version").get<std::string>();
    app.identifier = config.at("identifier").get<std::string>();
    app.service_origin = config.at("serviceOrigin").get<std::string>();
    const Json& section = config.at("app");
    app.content_security_policy = section.at("security").at("csp").get<std::string>();
    for (const Json& w : section.at("windows")) {
      WindowConfig window;
      window.label = w.at("label").get<std::string>();
      window.url = w.at("url").get<std::string>();
      window.title = w.at("title").get<std::string>();
      window.width = w.at("width").get<int>();
      window.height = w.at("height").get<int>();
      if (w.contains("minWidth")) window.min_width = w.at("minWidth").get<int>();
      if (w.contains("minHeight")) window.min_height = w.at("minHeight").get<int>();
      // value() falls back to the default only when the key is absent; a present value of the
      // wrong type still throws.
      window.visible = w.value("visible", true);
      window.focus = w.value("focus", true);
      window.always_on_top = w.value("alwaysOnTop", false);
      window.skip_taskbar = w.value("skipTaskbar", false);
      app.windows.push_back(std::move(window));
    }
    // Only the identifier is checked for emptiness; other strings may be empty.
    if (app.identifier.empty()) return invalid("the identifier is empty");
    return app;
  } catch (const Json::exception& e) {
    return invalid(e.what());
  }
}

}  // namespace quillory::fw
