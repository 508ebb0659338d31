/*
 * Sends one prompt to a Messages endpoint through libcurl and returns the answer's text, reporting
 * the text so far while it streams in. The main stream overload checks the address, builds the
 * request and drives a multi handle in a loop; the callbacks run on that same thread and fill one
 * Transfer, from which the loop reads errors and idle time. Body bytes go from onBody through
 * handleLines to handleLine. After the transfer, stored errors, curl's result, the HTTP status and
 * an empty answer are checked in that order.
 */
#include "claude/AnthropicAPI.h"

#include <curl/curl.h>

#include <cctype>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>

#include "claude/ClaudeServiceError.h"
#include "foundation/JsonRead.h"
#include "foundation/JsonWrite.h"
#include "foundation/LazyLibrary.h"
#include "foundation/Localization.h"
#include "foundation/Text.h"
#include "platform/HTTPClientError.h"
#include "platform/SettingsFile.h"
#include "platform/SettingsKeys.h"

namespace brinquell::AnthropicAPI {

namespace {

using Clock = std::chrono::steady_clock;

// libcurl is opened on first use: most runs never go on the network.
// clang-format off
#define BRINQUELL_CURL_FUNCTIONS(X) \
    X(curl_easy_cleanup) X(curl_easy_getinfo) X(curl_easy_init) \
    X(curl_easy_setopt) X(curl_easy_strerror) X(curl_free) \
    X(curl_global_init) X(curl_multi_add_handle) X(curl_multi_cleanup) \
    X(curl_multi_info_read) X(curl_multi_init) X(curl_multi_perform) \
    X(curl_multi_poll) X(curl_multi_remove_handle) X(curl_multi_strerror) \
    X(curl_slist_append) X(curl_slist_free_all) X(curl_url) \
    X(curl_url_cleanup) X(curl_url_get) X(curl_url_set)
// clang-format on
BRINQUELL_LAZY_FUNCTIONS(CurlFunctions, BRINQUELL_CURL_FUNCTIONS)

const CurlFunctions* loadCurl(std::string* error = nullptr) {
    return lazyFunctions<CurlFunctions>("libcurl.so.4", error);
}

// Throws when the library cannot be opened; isAllowedBaseURL tests loadCurl first and so answers
// false instead.
const CurlFunctions& curl() {
    std::string error;
    const CurlFunctions* functions = loadCurl(&error);
    if (!functions) throw HTTPClientError(HTTPClientError::Kind::other, "libcurl fehlt: " + error);
    return *functions;
}

// If curl() throws inside call_once, the flag stays unset and the next call tries again.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl().curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string lower(std::string_view text) {
    std::string out(text);
    // std::tolower is undefined for negative values, hence the detour through unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool isLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "[::1]") return true;
    // 127.0.0.0/8 written as four decimal parts.
    int parts = 0;
    size_t pos = 0;
    int first = -1;
    // The test is <= so that a trailing dot yields one more, empty part and is rejected.
    while (pos <= host.size()) {
        size_t dot = host.find('.', pos);
        std::string part = host.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
        // Three digits at most also keep std::stoi from overflowing.
        if (part.empty() || part.size() > 3) return false;
        for (char c : part)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        int value = std::stoi(part);
        if (value > 255) return false;
        if (parts == 0) first = value;
        ++parts;
        if (dot == std::string::npos) break;
        pos = dot + 1;
    }
    return parts == 4 && first == 127;
}

std::string trimmed(std::string_view text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    size_t b = 0, e = text.size();
    while (b < e && isSpace(text[b])) ++b;
    while (e > b && isSpace(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

// State of one request, written by the curl callbacks and read by stream on the same thread, so it
// needs no lock. The status stays 0 until body bytes arrive or the transfer has ended.
struct Transfer {
    const std::function<void(const std::string&)>* onText = nullptr;
    CURL* easy = nullptr;
    long status = 0;
    std::string pending;    // an incomplete event-stream line
    std::string errorBody;  // the body of an answer other than 200
    std::string answer;
    std::optional<std::string> stopReason;
    std::optional<ClaudeServiceError> eventError;
    // An exception must not travel through libcurl's C code, so it is kept here and rethrown by
    // stream.
    std::exception_ptr callbackError;
    Clock::time_point lastData = Clock::now();
    // Byte counts at the last progress call, which tell real movement from a mere repeat.
    curl_off_t lastDown = 0, lastUp = 0;
    bool failed() const { return eventError.has_value() || callbackError != nullptr; }
};

// Handles one event-stream line. Only "data:" lines count, since the kind of event is read from
// "type" inside the JSON; other lines, payloads that do not parse and unknown types are skipped
// without an error.
void handleLine(Transfer& t, std::string_view line) {
    if (line.substr(0, 5) != "data:") return;
    const std::string payload = trimmed(line.substr(5));
    json::element doc;
    if (json::parse(json::threadParser(), payload, doc) != simdjson::SUCCESS || !doc.is_object()) return;
    auto type = json::getString(doc, "type");
    if (!type) return;
    if (*type == "content_block_delta") {
        auto delta = json::get(doc, "delta");
        if (!delta) return;
        auto deltaType = json::getString(*delta, "type");
        auto text = json::getString(*delta, "text");
        if (!deltaType || *deltaType != "text_delta" || !text) return;
        // The callback gets the whole answer so far, not the new piece: after the deltas "Hel" and
        // "lo" it has been called with "Hel" and then "Hello".
        t.answer.append(*text);
        if (*t.onText) (*t.onText)(t.answer);
    } else if (*type == "message_delta") {
        auto delta = json::get(doc, "delta");
        if (!delta) return;
        if (auto stop = json::getString(*delta, "stop_reason")) t.stopReason = std::string(*stop);
    } else if (*type == "error") {
        std::optional<std::string> message;
        if (auto error = json::get(doc, "error"))
            if (auto m = json::getString(*error, "message")) message = std::string(*m);
        // Stored rather than thrown: failed() then ends the loop in handleLines, and onBody stops
        // the transfer.
        t.eventError = ClaudeServiceError::api(message ? *message
                                                        : l10n::translate("brinquell::AnthropicAPI",
                                                                "Unbekannter Fehler"));
    }
}

// Handles the complete lines in pending and keeps the rest, because a chunk may end anywhere. With
// "data: 1\nda" one line is handled and "da" waits for the next chunk.
void handleLines(Transfer& t) {
    size_t start = 0;
    while (!t.failed()) {
        size_t nl = t.pending.find('\n', start);
        if (nl == std::string::npos) break;
        // The view points into pending, which therefore must not change until the loop is done;
        // handled lines are erased together at the end.
        std::string_view line(t.pending.data() + start, nl - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        try {
            handleLine(t, line);
        } catch (...) {
            t.callbackError = std::current_exception();
        }
        start = nl + 1;
    }
    t.pending.erase(0, start);
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    t.lastData = Clock::now();
    // The headers precede the body, so the status is known by the first body bytes and is fetched
    // just then.
    if (t.status == 0) curl().curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.status);
    if (t.status != 200) {
        // An error body is collected whole and is not read as events; errorMessage looks at it
        // after the transfer.
        t.errorBody.append(data, bytes);
        return bytes;
    }
    t.pending.append(data, bytes);
    handleLines(t);
    return t.failed() ? 0 : bytes;  // 0 stops the transfer
}

// Headers count as a sign of life for the idle timeout; returning the full size tells libcurl to
// go on.
size_t onHeader(char*, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->lastData = Clock::now();
    return size * count;
}

// libcurl also calls this when nothing moves, so lastData is renewed only if a count changed;
// otherwise the idle timeout could not fire. Counting sent bytes keeps a long prompt from timing
// out while it is uploaded.
int onProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto& t = *static_cast<Transfer*>(user);
    if (dlnow != t.lastDown || ulnow != t.lastUp) {
        t.lastDown = dlnow;
        t.lastUp = ulnow;
        t.lastData = Clock::now();
    }
    return 0;
}

// The error message of an answer other than 200: the body's lines run together, or the
// message inside it when it is the API's error object.
std::string errorMessage(const std::string& body) {
    std::string joined;
    joined.reserve(body.size());
    // JSON strings cannot hold raw line breaks, so dropping them leaves a valid error object's
    // meaning intact.
    for (char c : body)
        if (c != '\n' && c != '\r') joined.push_back(c);
    json::element doc;
    if (json::parse(json::threadParser(), joined, doc) == simdjson::SUCCESS) {
        if (auto error = json::getObject(doc, "error")) {
            simdjson::dom::element message;
            std::string_view text;
            // simdjson returns an error code here, so a negated call means success.
            if (!error->at_key("message").get(message) && !message.get_string().get(text)) return std::string(text);
        }
    }
    return joined;
}

// Sorts curl's codes into the kinds of HTTPClientError; codes not listed become other. The error
// buffer's text is preferred because it is more specific than the general text for a code, but it
// may be empty.
HTTPClientError clientError(CURLcode code, const char* buffer) {
    using K = HTTPClientError::Kind;
    K kind = K::other;
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT: kind = K::timeout; break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE: kind = K::connection; break;
    case CURLE_ABORTED_BY_CALLBACK: kind = K::cancelled; break;
    default: break;
    }
    std::string message = buffer && *buffer ? buffer : curl().curl_easy_strerror(code);
    return HTTPClientError(kind, message);
}

// Owns the handles and the header list, so each throw in stream releases them. The order matters:
// the easy handle leaves the multi handle before either is freed, and the list goes last because
// the easy handle refers to it without a copy.
struct EasyHandle {
    CURL* easy = curl().curl_easy_init();
    CURLM* multi = curl().curl_multi_init();
    curl_slist* headers = nullptr;
    bool added = false;
    ~EasyHandle() {
        if (added) curl().curl_multi_remove_handle(multi, easy);
        if (easy) curl().curl_easy_cleanup(easy);
        if (multi) curl().curl_multi_cleanup(multi);
        if (headers) curl().curl_slist_free_all(headers);
    }
};

}  // namespace

Endpoint configuredEndpoint() {
    Endpoint endpoint;
    // An absent or empty setting leaves the default address of Endpoint in place.
    if (auto url = SettingsFile::standard().string(settings::apiBaseURL); url && !url->empty()) endpoint.baseURL = *url;
    return endpoint;
}

bool isAllowedBaseURL(std::string_view baseURL) {
    if (!loadCurl()) return false;
    globalInit();
    std::unique_ptr<CURLU, decltype(&::curl_url_cleanup)> url(curl().curl_url(), curl().curl_url_cleanup);
    if (!url) return false;
    const std::string text(baseURL);
    // With no flags set, libcurl does not guess a scheme, so an address without one is refused
    // here.
    if (curl().curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return false;
    char* scheme = nullptr;
    char* host = nullptr;
    bool allowed = false;
    if (curl().curl_url_get(url.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl().curl_url_get(url.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host) {
        const std::string s = lower(scheme), h = lower(host);
        // Plain http would carry the key unencrypted, so it is accepted only for a host on this
        // machine.
        allowed = s == "https" || (s == "http" && isLoopbackHost(h));
    }
    // Both pointers may still be null when a part could not be read; curl_free accepts that.
    curl().curl_free(scheme);
    curl().curl_free(host);
    return allowed;
}

std::string stream(const std::string& key, std::string_view model, std::string_view system,
                   std::string_view prompt, std::string_view effort,
                   const std::function<void(const std::string&)>& onText, const CancelToken& cancel) {
    return stream(configuredEndpoint(), key, model, system, prompt, effort, onText, cancel);
}

std::string stream(const Endpoint& endpoint, const std::string& key, std::string_view model,
                   std::string_view system, std::string_view prompt, std::string_view effort,
                   const std::function<void(const std::string&)>& onText, const CancelToken& cancel) {
    globalInit();
    if (!isAllowedBaseURL(endpoint.baseURL))
        throw HTTPClientError(HTTPClientError::Kind::unsupportedURL,
                              text::replaceAll(l10n::translate("brinquell::AnthropicAPI",
                                                               "Nicht unterstützte API-Adresse (nur https): %1"),
                                               "%1", endpoint.baseURL));
    // Without this, a base ending in "/" would give a doubled slash before "v1".
    std::string base = endpoint.baseURL;
    while (!base.empty() && base.back() == '/') base.pop_back();
    const std::string url = base + "/v1/messages";
    const bool plainHTTP = lower(base).rfind("http:", 0) == 0;

    nlohmann::json body = {
        {"model", model},
        {"max_tokens", 64000},
        {"stream", true},
        {"system", system},
        {"output_config", {{"effort", effort}}},
        {"fallbacks", "default"},
        {"messages", nlohmann::json::array({{{"role", "user"}, {"content", prompt}}})},
    };
    // libcurl does not copy the data given as CURLOPT_POSTFIELDS, so this string must stay
    // unchanged until the transfer has ended.
    const std::string bodyText = json::dump(body);

    EasyHandle h;
    if (!h.easy || !h.multi) throw HTTPClientError(HTTPClientError::Kind::other, "curl init failed");
    // "Expect:" without a value removes the header that libcurl may add for larger bodies, and
    // with it the wait for the server's go-ahead.
    for (const std::string& header :
         {"x-api-key: " + key, std::string("anthropic-version: 2023-06-01"),
          std::string("anthropic-beta: server-side-fallback-2026-07-01"), std::string("content-type: application/json"),
          std::string("Expect:")}) {
        // On failure the append returns null and leaves the old list as it was; assigning straight
        // to h.headers would lose that list.
        curl_slist* next = curl().curl_slist_append(h.headers, header.c_str());
        if (!next) throw HTTPClientError(HTTPClientError::Kind::other, "curl header list failed");
        h.headers = next;
    }

    Transfer t;
    t.onText = &onText;
    t.easy = h.easy;
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl().curl_easy_setopt(h.easy, CURLOPT_URL, url.c_str());
    curl().curl_easy_setopt(h.easy, CURLOPT_PROTOCOLS_STR, "https,http");
    // Keeps libcurl from using signals, which would affect the whole process and its other
    // threads.
    curl().curl_easy_setopt(h.easy, CURLOPT_NOSIGNAL, 1L);
    curl().curl_easy_setopt(h.easy, CURLOPT_POST, 1L);
    curl().curl_easy_setopt(h.easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bodyText.size()));
    curl().curl_easy_setopt(h.easy, CURLOPT_POSTFIELDS, bodyText.data());
    curl().curl_easy_setopt(h.easy, CURLOPT_HTTPHEADER, h.headers);
    curl().curl_easy_setopt(h.easy, CURLOPT_WRITEFUNCTION, onBody);
    curl().curl_easy_setopt(h.easy, CURLOPT_WRITEDATA, &t);
    curl().curl_easy_setopt(h.easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl().curl_easy_setopt(h.easy, CURLOPT_HEADERDATA, &t);
    curl().curl_easy_setopt(h.easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl().curl_easy_setopt(h.easy, CURLOPT_XFERINFODATA, &t);
    // Progress calls are off by default; 0 here turns them on, and onProgress depends on it.
    curl().curl_easy_setopt(h.easy, CURLOPT_NOPROGRESS, 0L);
    curl().curl_easy_setopt(h.easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl().curl_easy_setopt(h.easy, CURLOPT_TCP_KEEPALIVE, 1L);
    // Connecting may take as long as any other wait for data (curl's own default is shorter).
    curl().curl_easy_setopt(h.easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(endpoint.idleTimeout.count()));
    if (plainHTTP) curl().curl_easy_setopt(h.easy, CURLOPT_PROXY, "");  // loopback only: never via a proxy

    if (curl().curl_multi_add_handle(h.multi, h.easy) != CURLM_OK)
        throw HTTPClientError(HTTPClientError::Kind::other, "curl multi failed");
    h.added = true;

    std::optional<CURLcode> result;
    t.lastData = Clock::now();
    while (!result) {
        int running = 0;
        CURLMcode mc = curl().curl_multi_perform(h.multi, &running);
        if (mc != CURLM_OK) throw HTTPClientError(HTTPClientError::Kind::other, curl().curl_multi_strerror(mc));
        int queued = 0;
        // The end of a transfer is announced through this queue, with the result code that the
        // checks after the loop need.
        while (CURLMsg* msg = curl().curl_multi_info_read(h.multi, &queued))
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == h.easy) result = msg->data.result;
        // Leaving before the checks below means that a cancel or timeout noticed late does not
        // discard a finished transfer.
        if (result) break;
        if (t.callbackError) std::rethrow_exception(t.callbackError);
        if (cancel.isCancelled())
            throw HTTPClientError(HTTPClientError::Kind::cancelled, curl().curl_easy_strerror(CURLE_ABORTED_BY_CALLBACK));
        // Measures the gap since data last moved, not the total time, so a long answer may go on
        // as long as it keeps arriving.
        if (Clock::now() - t.lastData > endpoint.idleTimeout)
            throw HTTPClientError(HTTPClientError::Kind::timeout, curl().curl_easy_strerror(CURLE_OPERATION_TIMEDOUT));
        // Waits for socket activity, but for at most 100 ms, so that a cancel or an idle timeout
        // is noticed soon even when the connection is silent.
        curl().curl_multi_poll(h.multi, nullptr, 0, 100, nullptr);
    }

    // Stored errors come first: onBody returned 0 for them, so curl's own result is merely a write
    // error that would hide the cause.
    if (t.eventError) throw *t.eventError;
    if (t.callbackError) std::rethrow_exception(t.callbackError);
    if (*result != CURLE_OK) throw clientError(*result, errorBuffer);

    // An answer without a body did not reach onBody, so its status has not been fetched yet.
    if (t.status == 0) curl().curl_easy_getinfo(h.easy, CURLINFO_RESPONSE_CODE, &t.status);
    if (t.status != 200)
        throw ClaudeServiceError::api("HTTP " + std::to_string(t.status) + ": " + errorMessage(t.errorBody));

    // The added break makes handleLines treat the remainder as a complete line; this can still
    // extend the answer or bring an error.
    if (!t.pending.empty()) {  // the last line had no line break
        t.pending.push_back('\n');
        handleLines(t);
        if (t.eventError) throw *t.eventError;
        if (t.callbackError) std::rethrow_exception(t.callbackError);
    }
    // The stop reason matters only when no text arrived: a refusal is then told apart from a plain
    // empty answer, while text received before a refusal is still returned.
    if (t.answer.empty()) {
        if (t.stopReason == std::optional<std::string>("refusal")) throw ClaudeServiceError::refusal();
        throw ClaudeServiceError::empty();
    }
    return t.answer;
}

}  // namespace brinquell::AnthropicAPI
