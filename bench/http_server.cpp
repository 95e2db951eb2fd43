/*
 * Serves one request per connection on the loopback address. The constructor binds and listens,
 * with port 0 picking a free port that getsockname reads back, then accept_loop polls the listener
 * beside the read end of the wake pipe and gives each connection a thread running answer. answer
 * reads until the head and the Content-Length body are in, calls the handler and writes the reply
 * with Connection: close. The destructor writes one byte to the pipe, ending the accept poll and
 * every connection still waiting, then joins all threads.
 */
#include "http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

constexpr int kRequestWaitMs = 5000;
// Reading stops once 1 MiB has arrived; if the head has not ended by then, the connection closes
// unanswered.
constexpr std::size_t kMaxRequest = 1 << 20;

std::string content_type(const std::filesystem::path& file) {
  static const std::map<std::string, std::string> types = {{".html", "text/html; charset=utf-8"},
                                                           {".js", "text/javascript"},
                                                           {".css", "text/css"},
                                                           {".woff2", "font/woff2"},
                                                           {".svg", "image/svg+xml"},
                                                           {".png", "image/png"}};
  const auto it = types.find(file.extension().string());
  // An unknown extension, or none, falls back to application/octet-stream.
  return it == types.end() ? "application/octet-stream" : it->second;
}

void send_all(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    // A failed send gives up on the rest; MSG_NOSIGNAL keeps a peer that closed early from raising
    // SIGPIPE here.
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

std::string reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    default: return "Status";
  }
}

std::string serialized(const HttpResponse& response) {
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + reason(response.status) +
                     "\r\nContent-Type: " + response.type +
                     "\r\nContent-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n";
  for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
  return head + "\r\n" + response.body;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The request line and headers of head (without the blank line); false when they do not parse.
bool parse_head(const std::string& head, HttpRequest& request) {
  const auto line_end = head.find("\r\n");
  const std::string line = head.substr(0, line_end);
  const auto first = line.find(' ');
  const auto second = line.find(' ', first + 1);
  if (first == std::string::npos || second == std::string::npos) return false;
  request.method = line.substr(0, first);
  const std::string target = line.substr(first + 1, second - first - 1);
  // Query and fragment are cut off: "/a.js?v=2" gives the path "/a.js".
  request.path = target.substr(0, target.find_first_of("?#"));
  // Each header line starts two past the previous line break and the last runs to the end of head;
  // lines without a colon are skipped, names lowered and leading spaces of the value dropped, so
  // "Content-Length:  12" gives headers["content-length"] = "12".
  for (auto at = line_end; at != std::string::npos && at + 2 < head.size();) {
    const auto next = head.find("\r\n", at + 2);
    const std::string header = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
    if (const auto colon = header.find(':'); colon != std::string::npos) {
      const auto value = header.find_first_not_of(' ', colon + 1);
      request.headers[lower(header.substr(0, colon))] = value == std::string::npos ? "" : header.substr(value);
    }
    at = next;
  }
  return true;
}

}  // namespace

HttpServer::HttpServer(HttpHandler handler, int port) : handler_(std::move(handler)) {
  // Without the pipe, listener_ stays -1 and ok() is false.
  if (::pipe(wake_) != 0) return;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  socklen_t length = sizeof address;
  const int reuse = 1;
  // SO_REUSEADDR lets a fixed port be bound again while an earlier socket on it lingers in
  // TIME_WAIT.
  if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) ::close(fd);
    return;
  }
  listener_ = fd;
  port_ = ntohs(address.sin_port);
  // The thread starts last, once listener_ is set, since accept_loop reads it.
  acceptor_ = std::thread([this] { accept_loop(); });
}

HttpServer::~HttpServer() {
  if (wake_[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(wake_[1], &byte, 1);
  }
  if (acceptor_.joinable()) acceptor_.join();
  // The acceptor is joined first, so connections_ no longer grows while it is walked here.
  for (auto& connection : connections_) connection.join();
  for (int fd : {listener_, wake_[0], wake_[1]}) {
    if (fd >= 0) ::close(fd);
  }
}

void HttpServer::accept_loop() {
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    // The pipe is never read, so once the byte is written it stays readable and every later poll
    // on it returns at once.
    if (::poll(fds, 2, -1) < 0 || fds[1].revents) return;
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, connection] {
      answer(connection);
      ::close(connection);
    });
  }
}

void HttpServer::answer(int connection) {
  std::string received;
  HttpRequest request;
  std::size_t body_at = std::string::npos;
  std::size_t body_length = 0;
  while (received.size() < kMaxRequest) {
    if (body_at == std::string::npos) {
      if (const auto end = received.find("\r\n\r\n"); end != std::string::npos) {
        if (!parse_head(received.substr(0, end), request)) return;
        body_at = end + 4;
        const auto length = request.headers.find("content-length");
        // A missing Content-Length means an empty body, as does a value strtoul cannot read as a
        // number.
        body_length = length == request.headers.end() ? 0 : std::strtoul(length->second.c_str(), nullptr, 10);
      }
    }
    // Example: a head ending at offset 120 with Content-Length 10 gives body_at 124, so reading
    // stops once 134 bytes are in.
    if (body_at != std::string::npos && received.size() >= body_at + body_length) break;
    pollfd fds[2] = {{connection, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    // Five seconds without data, a poll error or the wake byte end the connection unanswered.
    if (::poll(fds, 2, kRequestWaitMs) <= 0 || fds[1].revents) return;
    char buffer[4096];
    const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    received.append(buffer, static_cast<std::size_t>(n));
  }
  if (body_at == std::string::npos) return;
  request.body = received.substr(body_at, body_length);
  send_all(connection, serialized(handler_(request)));
}

HttpHandler folder_files(std::filesystem::path root) {
  return [root = std::move(root)](const HttpRequest& request) -> HttpResponse {
    if (request.method != "GET") return {405, "text/plain", "GET only\n", {}};
    // "/" is served as index.html, and dropping the leading slash keeps root / target inside root.
    const std::string target = request.path == "/" ? "/index.html" : request.path;
    const auto file = root / target.substr(1);
    std::ifstream in;
    // Any target containing ".." and anything not a regular file gives 404.
    if (target.find("..") == std::string::npos && std::filesystem::is_regular_file(file))
      in.open(file, std::ios::binary);
    if (!in.is_open()) return {404, "text/plain", "Not found\n", {}};
    return {200, content_type(file), std::string(std::istreambuf_iterator<char>(in), {}), {}};
  };
}
