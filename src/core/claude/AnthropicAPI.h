#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "foundation/ThreadPool.h"

// The client of the Anthropic Messages API: one streaming request per call, nothing kept.
namespace brinquell::AnthropicAPI {

inline constexpr std::string_view defaultBaseURL = "https://api.anthropic.com";

// Where a call goes and how long it may wait for data.
struct Endpoint {
    std::string baseURL = std::string(defaultBaseURL);  // "/v1/messages" is appended
    std::chrono::milliseconds idleTimeout = std::chrono::seconds(900);
};

// The endpoint of the user's settings: "apiBaseURL" when set and not empty, else the public one.
Endpoint configuredEndpoint();

// Only https is accepted; plain http only to a loopback address (127.0.0.0/8, localhost, [::1]).
bool isAllowedBaseURL(std::string_view baseURL);

// Sends one system prompt and one user message and returns the whole answer (not trimmed);
// `onText` gets the whole text so far after every piece. Throws ClaudeServiceError (api,
// refusal, empty) or HTTPClientError (no connection, time-out between data, connection lost,
// cancellation through `cancel`, an endpoint that isAllowedBaseURL() refuses). The key is sent
// in a header and appears nowhere else.
std::string stream(const std::string& key, std::string_view model, std::string_view system,
                   std::string_view prompt, std::string_view effort,
                   const std::function<void(const std::string&)>& onText,
                   const CancelToken& cancel = CancelToken());

// The same against a given endpoint.
std::string stream(const Endpoint& endpoint, const std::string& key, std::string_view model,
                   std::string_view system, std::string_view prompt, std::string_view effort,
                   const std::function<void(const std::string&)>& onText,
                   const CancelToken& cancel = CancelToken());

}  // namespace brinquell::AnthropicAPI
