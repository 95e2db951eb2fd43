#pragma once
// A small HTTP server on 127.0.0.1 for the benchmarks' stand-ins (the page served to
// the browser peer, the stand-in service): one request per connection, a thread per
// connection, all joined on destruction.
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct HttpRequest {
  std::string method;
  std::string path;                            // without the query
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

struct HttpResponse {
  int status = 200;
  std::string type = "text/plain";
  std::string body;
  std::map<std::string, std::string> headers;
};

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

class HttpServer {
 public:
  // On the given port, or on a free one with 0.
  explicit HttpServer(HttpHandler handler, int port = 0);
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;
  ~HttpServer();

  bool ok() const { return listener_ >= 0; }
  int port() const { return port_; }

 private:
  void accept_loop();
  void answer(int connection);

  HttpHandler handler_;
  int listener_ = -1;
  int port_ = 0;
  int wake_[2] = {-1, -1};  // written once at destruction: every wait ends
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> connections_;
};

// The files of one folder, GET only.
HttpHandler folder_files(std::filesystem::path root);
