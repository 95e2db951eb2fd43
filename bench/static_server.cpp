/*
 * Serves files under a root folder over HTTP/1.1 on a loopback port the kernel picks. The
 * constructor binds, listens and starts an acceptor thread. Each accepted connection gets its own
 * thread that reads one request, sends one reply with "Connection: close" and closes. A pipe
 * carries the stop signal: the destructor writes one byte to it, which the acceptor's poll and
 * every waiting connection all see, then joins all threads before closing the descriptors.
 */
#include "static_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

// The limit applies to each wait for more request bytes, not to the whole request.
constexpr int kRequestWaitMs = 5000;

std::string content_type(const std::filesystem::path& file) {
  static const std::map<std::string, std::string> types = {
      {".html", "text/html; charset=utf-8"}, {".js", "text/javascript"}, {".css", "text/css"},
      {".woff2", "font/woff2"},              {".svg", "image/svg+xml"},  {".png", "image/png"}};
  // Matching is case-sensitive, so ".HTML" or no extension falls back to application/octet-stream.
  const auto it = types.find(file.extension().string());
  return it == types.end() ? "application/octet-stream" : it->second;
}

void send_all(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    // On an error or a closed peer the reply is left cut short. MSG_NOSIGNAL keeps a closed peer
    // from raising SIGPIPE.
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

std::string response(int status, const std::string& reason, const std::string& type, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: " + type +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

StaticServer::StaticServer(std::filesystem::path root) : root_(std::move(root)) {
  // On any failure the constructor returns without starting a thread, and port_ keeps its initial
  // value.
  if (::pipe(wake_) != 0) return;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // sin_port stays 0 from value-initialization, so the kernel picks the port and getsockname reads
  // it back.
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) ::close(fd);
    return;
  }
  listener_ = fd;
  port_ = ntohs(address.sin_port);
  // The thread starts last because accept_loop reads listener_, which must already be set.
  acceptor_ = std::thread([this] { accept_loop(); });
}

StaticServer::~StaticServer() {
  // Nothing ever reads this byte, so the pipe stays readable and wakes every poll that watches
  // wake_[0].
  if (wake_[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(wake_[1], &byte, 1);
  }
  if (acceptor_.joinable()) acceptor_.join();
  // Joined after the acceptor, the only thread adding to connections_, has ended.
  for (auto& connection : connections_) connection.join();
  for (int fd : {listener_, wake_[0], wake_[1]}) {
    if (fd >= 0) ::close(fd);
  }
}

void StaticServer::accept_loop() {
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    // Ends on a poll error or once the wake pipe is readable, even when a connection is also
    // waiting.
    if (::poll(fds, 2, -1) < 0 || fds[1].revents) return;
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    std::lock_guard lock(mutex_);
    // Threads are kept until destruction, so finished ones accumulate for the server's lifetime.
    connections_.emplace_back([this, connection] {
      answer(connection);
      ::close(connection);
    });
  }
}

void StaticServer::answer(int connection) {
  std::string request;
  // Reads until the blank line ending the headers or 16384 bytes. A longer header block is handled
  // as far as it was read, and any body is ignored.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
    pollfd fds[2] = {{connection, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, kRequestWaitMs) <= 0 || fds[1].revents) return;
    char buffer[4096];
    const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  if (request.rfind("GET /", 0) != 0) {
    send_all(connection, response(405, "Method Not Allowed", "text/plain", "GET only\n"));
    return;
  }
  // The target runs from position 4 to the next space. "GET /app.js?v=2 HTTP/1.1" gives
  // "/app.js?v=2", which the next line cuts to "/app.js".
  std::string target = request.substr(4, request.find(' ', 4) - 4);
  target = target.substr(0, target.find_first_of("?#"));
  if (target == "/") target = "/index.html";
  // Dropping the leading '/' keeps the path relative; an absolute path would replace root_
  // entirely.
  const auto file = root_ / target.substr(1);
  std::ifstream in;
  // Any ".." in the target gives 404, even inside a name like "a..b". Folders fail the
  // regular-file test and get 404 too.
  if (target.find("..") == std::string::npos && std::filesystem::is_regular_file(file)) in.open(file, std::ios::binary);
  if (!in.is_open()) {
    send_all(connection, response(404, "Not Found", "text/plain", "Not found\n"));
    return;
  }
  // The whole file is read into memory before sending.
  send_all(connection, response(200, "OK", content_type(file), std::string(std::istreambuf_iterator<char>(in), {})));
}
