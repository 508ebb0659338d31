#pragma once

#include <stdexcept>
#include <string>

namespace brinquell {

// An error of the HTTP client itself (no connection, name or certificate failure, time-out
// between data, connection lost, cancellation, an endpoint it refuses), as opposed to an error
// answer of the server.
class HTTPClientError : public std::runtime_error {
public:
    enum class Kind { connection, timeout, cancelled, unsupportedURL, other };
    HTTPClientError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

}  // namespace brinquell
