#pragma once
// Serves the files of one folder over HTTP on 127.0.0.1, for the browser peer:
// GET only, one request per connection, a thread per connection, all joined on
// destruction.
#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

class StaticServer {
 public:
  explicit StaticServer(std::filesystem::path root);
  StaticServer(const StaticServer&) = delete;
  StaticServer& operator=(const StaticServer&) = delete;
  ~StaticServer();

  bool ok() const { return listener_ >= 0; }
  int port() const { return port_; }

 private:
  void accept_loop();
  void answer(int connection);

  std::filesystem::path root_;
  int listener_ = -1;
  int port_ = 0;
  int wake_[2] = {-1, -1};  // written once at destruction: every wait ends
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> connections_;
};
