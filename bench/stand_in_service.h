#pragma once
// The stand-in Quillory service for the benchmarks, answering at once: the signed-in
// user for any token, and the same three suggestions for every refinement.
#include <atomic>
#include <optional>
#include <string>

#include "http_server.h"

inline constexpr const char* kStandInToken =
    "qx_native_0000000000000000000000000000000000000000000000000000000000000000";

class StandInService {
 public:
  // On the port of the service origin the program was built with; none when that origin
  // is not http://127.0.0.1:PORT or the port is taken.
  static std::optional<int> origin_port();

  explicit StandInService(int port);
  bool ok() const { return server_.ok(); }
  // How many times the signed-in user was asked for.
  int accounts_asked() const { return accounts_asked_; }

 private:
  HttpResponse answer(const HttpRequest& request);

  std::atomic_int accounts_asked_{0};
  HttpServer server_;
};
