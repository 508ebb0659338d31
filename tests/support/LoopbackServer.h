#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace brinquell::test {

struct HTTPRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;  // in the order they came
    std::string body;
};

struct HTTPResponse {
    int status = 200;
    std::string contentType = "text/event-stream";
    std::vector<std::string> chunks;           // the body, sent piece by piece
    std::chrono::milliseconds pause{0};        // between two pieces
    bool holdOpen = false;                     // then keep the connection open until the client goes
};

// A plain HTTP/1.1 server on 127.0.0.1 (port chosen by the system), in a thread of this process,
// for tests of the Messages API client. Every request gets the current response, sent without a
// length and ended by closing the connection, the way an event stream arrives.
class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    void respond(HTTPResponse response);
    std::string baseURL() const;  // "http://127.0.0.1:<port>"
    std::vector<HTTPRequest> requests() const;

    // One server-sent event: "event: <type>\ndata: <json>\n\n".
    static std::string event(const std::string& type, const std::string& json);
    // A "content_block_delta" event with a "text_delta" piece (the text is JSON-escaped).
    static std::string textDelta(const std::string& text);

private:
    void serve();
    void handle(int fd);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    HTTPResponse response_;
    std::vector<HTTPRequest> requests_;
    std::thread thread_;
};

}  // namespace brinquell::test
