/*
 * Answers HTTP requests with fixed JSON through an HttpServer that calls answer for each request.
 * origin_port derives the port from the build's QUILLORY_SERVICE_ORIGIN. answer routes on method
 * and path and counts the requests for the signed-in user in an atomic counter that a benchmark
 * polls. Every reply carries permissive CORS headers so a page from another origin can read it.
 */
#include "stand_in_service.h"

#include <cstdlib>

namespace {

constexpr std::string_view kLocalOrigin = "http://127.0.0.1:";

const char kUser[] = R"({"user":{"id":4172,"display_name":"Ada Lovelace","email":"ada@example.com","plan":"Writer"}})";

const char kRefinement[] =
    R"({"id":"ai-refine-very-good","summary":"Alternatives for \"very good\".","suggestions":[)"
    R"({"form":"excellent","word":"excellent","register":"neutral","definition":"Extremely good; outstanding.",)"
    R"("effect":"Stronger and more precise.","example":"The results were excellent.","limitation":"",)"
    R"("replacement":"excellent","senseId":"excellent-1"},)"
    R"({"form":"outstanding","word":"outstanding","register":"formal","definition":"Exceptionally good.",)"
    R"("effect":"Marks the result as standing out.","example":"","limitation":"","replacement":"outstanding",)"
    R"("senseId":"outstanding-1"},)"
    R"({"form":"superb","word":"superb","register":"conversational","definition":"Of the highest quality.",)"
    R"("effect":"Warmer and more emphatic.","example":"","limitation":"","replacement":"superb","senseId":"superb-1"}]})";

}  // namespace

// Only the form of the origin is checked here. Whether the port is free shows later in ok.
std::optional<int> StandInService::origin_port() {
  const std::string_view origin = QUILLORY_SERVICE_ORIGIN;
  if (!origin.starts_with(kLocalOrigin)) return std::nullopt;
  const int port = std::atoi(std::string(origin.substr(kLocalOrigin.size())).c_str());
  return port > 0 ? std::optional<int>(port) : std::nullopt;
}

// Members start in declaration order, so accounts_asked_ exists before server_ can call answer
// through this.
StandInService::StandInService(int port)
    : server_([this](const HttpRequest& request) { return answer(request); }, port) {}

HttpResponse StandInService::answer(const HttpRequest& request) {
  HttpResponse response;
  response.type = "application/json";
  response.headers = {{"Access-Control-Allow-Origin", "*"},
                      {"Access-Control-Allow-Headers", "authorization, content-type"},
                      {"Access-Control-Allow-Methods", "GET, POST, PATCH"}};
  // Routing uses the method and path together, so the wrong method on a known path falls through
  // to 404.
  const auto route = request.method + " " + request.path;
  // Any OPTIONS request, whatever its path, gets 204 with the CORS headers and no body. This
  // satisfies the preflight a browser sends before a POST that carries an authorization header.
  if (request.method == "OPTIONS") {
    response.status = 204;
  } else if (route == "GET /api/native/v1/me") {
    ++accounts_asked_;
    response.body = kUser;
  } else if (route == "POST /api/native/v1/ai") {
    response.body = kRefinement;
  } else {
    response.status = 404;
    response.body = R"({"error":"Not found."})";
  }
  return response;
}
