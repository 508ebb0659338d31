/*
 * Answers HTTP requests from a client in the same process with a reply the test has set. The
 * constructor binds and listens before it starts the thread, so baseURL() can be used as soon as
 * the object exists. In that thread serve() takes one connection at a time, and handle() reads one
 * request, records it and sends the reply last given to respond(). The test and the thread share
 * response_ and requests_ under mutex_. Waits on a socket are cut into 50 ms turns so that stop_
 * is noticed.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace brinquell::test {

namespace {

// send() may take only part of the bytes, so the loop goes on from `done` until the rest is out.
// MSG_NOSIGNAL makes a write to a client that has gone return an error; otherwise SIGPIPE could
// end the whole test program.
bool sendAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string lower(std::string s) {
    // tolower() is defined only for unsigned char values and EOF, so a negative char has to be
    // cast first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string jsonEscape(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    return out;
}

}  // namespace

LoopbackServer::LoopbackServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) throw std::runtime_error("socket failed");
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 16) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("bind/listen failed");
    }
    // bind() was given port 0, so the port the system picked has to be asked for; it comes in
    // network byte order.
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
    // The order matters: serve() polls and accepts on listenFd_ until it sees stop_, so the thread
    // has to be joined before the descriptor is closed.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(listenFd_);
}

void LoopbackServer::respond(HTTPResponse response) {
    std::lock_guard lock(mutex_);
    response_ = std::move(response);
}

std::string LoopbackServer::baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<HTTPRequest> LoopbackServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::string LoopbackServer::event(const std::string& type, const std::string& json) {
    return "event: " + type + "\ndata: " + json + "\n\n";
}

std::string LoopbackServer::textDelta(const std::string& text) {
    return event("content_block_delta",
                 R"({"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":")" + jsonEscape(text) +
                     "\"}}");
}

void LoopbackServer::serve() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        handle(fd);
        ::close(fd);
    }
}

void LoopbackServer::handle(int fd) {
    // Read the head, then as much body as Content-Length says.
    std::string data;
    char buf[65536];
    // Appends whatever arrives next to `data`, which may be less or more than one part of the
    // request. False means that the client closed, the socket failed or the server is stopping.
    auto readMore = [&]() -> bool {
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            int r = ::poll(&p, 1, 50);
            if (r < 0 && errno != EINTR) return false;
            if (r <= 0) continue;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            data.append(buf, static_cast<size_t>(n));
            return true;
        }
        return false;
    };
    size_t headEnd;
    // The blank line may be split between two reads, so the search runs over all the data so far.
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos)
        if (!readMore()) return;

    HTTPRequest request;
    std::string head = data.substr(0, headEnd);
    size_t lineEnd = head.find("\r\n");
    std::string requestLine = head.substr(0, lineEnd);
    // In "POST /v1/messages HTTP/1.1" the spaces are at 4 and 17, so the target is the 12
    // characters from 5 on.
    size_t sp1 = requestLine.find(' '), sp2 = requestLine.rfind(' ');
    request.method = requestLine.substr(0, sp1);
    request.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    size_t length = 0;
    size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        size_t end = head.find("\r\n", pos);
        if (end == std::string::npos) end = head.size();
        std::string line = head.substr(pos, end - pos);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            std::string value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.erase(0, 1);
            // Header names are compared without regard to case but recorded as the client wrote
            // them.
            if (lower(name) == "content-length") length = std::strtoul(value.c_str(), nullptr, 10);
            request.headers.emplace_back(name, value);
        }
        pos = end + 2;
    }
    // Part of the body may have come with the head. With headEnd at 100, 150 bytes read and a
    // length of 80, 46 body bytes are there and 34 are still awaited.
    while (data.size() - (headEnd + 4) < length)
        if (!readMore()) return;
    request.body = data.substr(headEnd + 4, length);

    HTTPResponse response;
    {
        // The request is recorded before any of the reply goes out, so a client that has its
        // answer finds the request in requests(). The reply is copied so that the lock is not held
        // during the pauses and sends below.
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        response = response_;
    }

    std::string reply = "HTTP/1.1 " + std::to_string(response.status) + " Status\r\nContent-Type: " +
                        response.contentType + "\r\nConnection: close\r\n\r\n";
    if (!sendAll(fd, reply)) return;
    for (size_t i = 0; i < response.chunks.size() && !stop_; ++i) {
        if (i > 0 && response.pause.count() > 0) std::this_thread::sleep_for(response.pause);
        if (!sendAll(fd, response.chunks[i])) return;
    }
    while (response.holdOpen && !stop_) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) > 0) {
            // Anything the client still sends is read and dropped; only the end of the stream or
            // an error ends the wait.
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;  // the client went away
        }
    }
}

}  // namespace brinquell::test
