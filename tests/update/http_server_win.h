// A small HTTP server on 127.0.0.1 for the Windows tests, run on threads of the test process:
// canned responses per path, with or without a length, longer than announced, or trickled slowly.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct HttpResponse {
  std::string body;
  bool announceLength = true;
  int64_t announcedLength = -1; // -1: the body's own length
  bool trickle = false; // sends a large announced body in small pieces until the client leaves
  bool silent = false;  // answers nothing until the server stops
  // Sends the head and a first piece of a large announced body, then waits for ResetConnections
  // and resets the connection, so that reading the rest fails.
  bool reset = false;
};

class TestHttpServer {
public:
  TestHttpServer() = default;
  ~TestHttpServer() { Stop(); }
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  // Listens on a free port of 127.0.0.1; false when that fails.
  bool Start();
  // Stops accepting, ends every connection and joins the threads.
  void Stop();

  void Serve(const std::string& path, const HttpResponse& response);
  std::string Url(const std::string& path) const;
  // How many requests arrived for the path.
  int Requests(const std::string& path);
  // Resets the connections of the responses that wait for it.
  void ResetConnections() { resetting_ = true; }

private:
  void AcceptLoop();
  void Answer(uintptr_t client);

  uintptr_t listener_ = ~uintptr_t{0};
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> resetting_{false};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::map<std::string, HttpResponse> responses_;
  std::map<std::string, int> requests_;
};

// An address on 127.0.0.1 where nothing listens, so a connection is refused.
std::string RefusedUrl(const std::string& path);
