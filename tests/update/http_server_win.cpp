// The test HTTP server over Winsock.
#include "update/http_server_win.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <functional>

namespace {

constexpr int TRICKLE_BYTES = 512;
constexpr int TRICKLE_GAP_MS = 20;
constexpr int TRICKLE_LIMIT_MS = 10000; // a trickle never outlasts a test
constexpr int64_t TRICKLE_ANNOUNCED = 10000000;
constexpr int REQUEST_LIMIT = 8192;

struct WinsockUser {
  WinsockUser() {
    WSADATA data;
    ready = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~WinsockUser() {
    if (ready)
      WSACleanup();
  }
  bool ready = false;
};

WinsockUser& Winsock() {
  static WinsockUser user;
  return user;
}

// A socket bound to 127.0.0.1 on a free port, or INVALID_SOCKET.
SOCKET BindLoopback(uint16_t* port) {
  if (!Winsock().ready)
    return INVALID_SOCKET;
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET)
    return s;
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof address;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    closesocket(s);
    return INVALID_SOCKET;
  }
  *port = ntohs(address.sin_port);
  return s;
}

bool SendAll(SOCKET s, const std::string& bytes) {
  for (size_t sent = 0; sent < bytes.size();) {
    const int n = send(s, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
    if (n <= 0)
      return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// The path of the request line, after reading the whole request head.
std::string ReadRequestPath(SOCKET s) {
  std::string head;
  char buffer[1024];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < REQUEST_LIMIT) {
    const int n = recv(s, buffer, sizeof buffer, 0);
    if (n <= 0)
      return "";
    head.append(buffer, static_cast<size_t>(n));
  }
  const size_t start = head.find(' ');
  const size_t end = start == std::string::npos ? start : head.find(' ', start + 1);
  if (end == std::string::npos)
    return "";
  return head.substr(start + 1, end - start - 1);
}

// Waits until done() holds, for at most TRICKLE_LIMIT_MS.
void WaitUntil(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(TRICKLE_LIMIT_MS);
  while (!done() && std::chrono::steady_clock::now() < until)
    Sleep(TRICKLE_GAP_MS);
}

// Closes the socket with a reset instead of an orderly end.
void Reset(SOCKET s) {
  linger abort = {1, 0};
  setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort), sizeof abort);
  closesocket(s);
}

void Trickle(SOCKET s, const std::atomic<bool>& stopping) {
  const std::string piece(TRICKLE_BYTES, 't');
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(TRICKLE_LIMIT_MS);
  while (!stopping && std::chrono::steady_clock::now() < until && SendAll(s, piece))
    Sleep(TRICKLE_GAP_MS);
}

} // namespace

bool TestHttpServer::Start() {
  SOCKET s = BindLoopback(&port_);
  if (s == INVALID_SOCKET)
    return false;
  if (listen(s, SOMAXCONN) != 0) {
    closesocket(s);
    return false;
  }
  listener_ = s;
  acceptor_ = std::thread(&TestHttpServer::AcceptLoop, this);
  return true;
}

void TestHttpServer::Stop() {
  stopping_ = true;
  if (acceptor_.joinable())
    acceptor_.join();
  if (listener_ != INVALID_SOCKET)
    closesocket(listener_);
  listener_ = INVALID_SOCKET;
  std::vector<std::thread> connections;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    connections.swap(connections_);
  }
  for (std::thread& connection : connections)
    connection.join();
}

void TestHttpServer::Serve(const std::string& path, const HttpResponse& response) {
  std::lock_guard<std::mutex> lock(mutex_);
  responses_[path] = response;
}

std::string TestHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int TestHttpServer::Requests(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_[path];
}

void TestHttpServer::AcceptLoop() {
  while (!stopping_) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(listener_, &ready);
    timeval wait = {0, 50000};
    if (select(0, &ready, nullptr, nullptr, &wait) <= 0)
      continue;
    const SOCKET client = accept(listener_, nullptr, nullptr);
    if (client == INVALID_SOCKET)
      continue;
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.emplace_back(&TestHttpServer::Answer, this, client);
  }
}

void TestHttpServer::Answer(uintptr_t client) {
  const SOCKET s = client;
  const std::string path = ReadRequestPath(s);
  HttpResponse response;
  bool known = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++requests_[path];
    auto found = responses_.find(path);
    if (found != responses_.end()) {
      response = found->second;
      known = true;
    }
  }
  if (response.silent) {
    WaitUntil([&] { return stopping_.load(); });
    closesocket(s);
    return;
  }
  std::string head = known ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n";
  head += "Content-Type: text/plain\r\nConnection: close\r\nCache-Control: no-store\r\n";
  const bool large = response.trickle || response.reset;
  const int64_t announced = large ? TRICKLE_ANNOUNCED
                            : response.announcedLength >= 0
                                ? response.announcedLength
                                : static_cast<int64_t>(response.body.size());
  if (response.announceLength || large)
    head += "Content-Length: " + std::to_string(announced) + "\r\n";
  head += "\r\n";
  if (response.reset) {
    if (SendAll(s, head) && SendAll(s, std::string(TRICKLE_BYTES, 'r')))
      WaitUntil([&] { return resetting_ || stopping_; });
    Reset(s);
    return;
  }
  if (SendAll(s, head)) {
    if (response.trickle)
      Trickle(s, stopping_);
    else
      SendAll(s, response.body);
  }
  shutdown(s, SD_SEND);
  closesocket(s);
}

std::string RefusedUrl(const std::string& path) {
  uint16_t port = 0;
  SOCKET s = BindLoopback(&port);
  if (s != INVALID_SOCKET)
    closesocket(s);
  return "http://127.0.0.1:" + std::to_string(port) + path;
}
