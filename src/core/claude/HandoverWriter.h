#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ThreadPool.h"
#include "model/CollectionRecords.h"

namespace brinquell {

struct ClaudeSettings;

// Where a handover run stands.
struct HandoverPhase {
    enum class Kind { idle, condensing, writing, finished, failed };

    Kind kind = Kind::idle;
    int done = 0;          // condensing: parts condensed so far
    int total = 0;         // condensing: number of parts
    std::string message;   // failed: the user message

    static HandoverPhase idle() { return {}; }
    static HandoverPhase condensing(int done, int total) { return {Kind::condensing, done, total, {}}; }
    static HandoverPhase writing() { return {Kind::writing, 0, 0, {}}; }
    static HandoverPhase finished() { return {Kind::finished, 0, 0, {}}; }
    static HandoverPhase failed(std::string message) { return {Kind::failed, 0, 0, std::move(message)}; }

    bool isRunning() const { return kind == Kind::condensing || kind == Kind::writing; }
    bool operator==(const HandoverPhase&) const = default;
};

// Has Claude write a handover document or start prompt from the material of several chats,
// condensing material that is too long part by part first. Shared by the window's handover
// sheet (through HandoverGenerator) and the command-line handover.
namespace HandoverWriter {

// Material of more characters than this in total is condensed before the final call.
inline constexpr std::size_t condenseThreshold = 650000;
// The size of one condensing part.
inline constexpr std::size_t partSize = 450000;

// Packs the text along blank lines into parts of at most `size` characters (grapheme clusters).
// A packed part ends with "\n\n", which the size does not count; a paragraph longer than `size`
// is cut into slices of exactly `size` characters. A text of at most `size` characters is
// returned whole, an empty text as one empty part. `size` must be at least 1.
std::vector<std::string> split(std::string_view text, std::size_t size);

// Thrown when a run notices that it was cancelled; what() is the localised "Abgebrochen.".
class Cancelled : public std::exception {
public:
    Cancelled();
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// One Claude call with the run's settings: checks them first (no program path: cliNotFound;
// no or an empty key: missingAPIKey), then calls the program or the Messages API with the
// settings' model. Errors of the call pass through unchanged.
std::string call(const ClaudeSettings& settings, std::string_view system, const std::string& prompt,
                 std::string_view effort, const std::function<void(const std::string&)>& onText,
                 const CancelToken& cancel);

// The heading of a source's notes: its first line after any leading line breaks, `fallback`
// when it has none.
std::string firstLine(std::string_view material, std::string_view fallback = "### Chat");

// How a condensing pass reports itself and names the notes of a source without a first line.
struct CondenseHooks {
    // condensing(0, n) first, then condensing(k, n) after the k-th part.
    std::function<void(const HandoverPhase&)> onPhase;
    // Just before the call for part k (from 1) of all n parts.
    std::function<void(int k, int n)> beforePart;
    std::string fallbackHeading = "### Chat";
};

// Condenses every source part by part (effort "medium", one call after another) and returns one
// notes text per source: its first line, the notes label and the notes. Throws Cancelled when
// `cancel` is set before or after any call, and the call's own error when one fails.
std::vector<std::string> condense(const std::vector<std::string>& material, std::string_view goal,
                                  const ClaudeSettings& settings, const CondenseHooks& hooks,
                                  const CancelToken& cancel);

// The sum of the character counts of all material texts: condensing starts above
// condenseThreshold.
std::size_t characterCount(const std::vector<std::string>& material);

struct Callbacks {
    // Every phase change of the run, on the calling thread.
    std::function<void(const HandoverPhase&)> onPhase;
    // The final call's text so far, after every streamed piece, on the calling thread.
    std::function<void(const std::string&)> onText;
};

struct Outcome {
    bool finished = false;    // true: `text` is the answer
    bool cancelled = false;   // the run was cancelled; never finished then
    std::string text;         // the answer, or the failure message
    std::string model;        // the model id that wrote it
};

// The whole run, blocking the calling thread: condensing when the material has more than
// condenseThreshold characters, then the final call (effort "high"). The last phase reported is
// finished or failed(message). A run whose token was cancelled, also when the program still
// delivered its text, ends as failed("Abgebrochen.") and is never finished.
Outcome write(HandoverKind kind, std::string_view goal, const std::vector<std::string>& material,
              const ClaudeSettings& settings, const Callbacks& callbacks, const CancelToken& cancel);

}  // namespace HandoverWriter
}  // namespace brinquell
