/*
 * Turns the text of several chats into one answer from Claude. write() drives the run: it measures
 * the material, has condense() shrink it when it is too long, builds the final prompt and sends it
 * through call(), which picks the command-line program or the Messages API. condense() cuts its
 * sources with split() and sends each part through the same call(). Cancellation travels as a
 * Cancelled exception up to write(), which turns it and other standard exceptions into a failed
 * Outcome.
 */
#include "claude/HandoverWriter.h"

#include "claude/AnthropicAPI.h"
#include "claude/AppLanguage.h"
#include "claude/ClaudeCLI.h"
#include "claude/ClaudeServiceError.h"
#include "claude/ClaudeSettings.h"
#include "claude/Prompts.h"
#include "foundation/Localization.h"
#include "foundation/SystemError.h"
#include "foundation/Text.h"

namespace brinquell::HandoverWriter {

std::vector<std::string> split(std::string_view text, std::size_t size) {
    // With a size of 0 the slicing loop below would never advance.
    if (size == 0) size = 1;
    if (text::graphemeCount(text) <= size) return {std::string(text)};

    std::vector<std::string> result;
    std::string piece;
    std::size_t pieceCount = 0;  // characters in `piece`

    auto addParagraph = [&](std::string_view paragraph) {
        const std::size_t count = text::graphemeCount(paragraph);
        // pieceCount includes two characters for each separator, so only the trailing one goes
        // uncounted. With size 6, "ab" and "cd" share a part (4 + 2 = 6); then 8 + 2 exceeds 6 and
        // "ef" opens a new one.
        if (!piece.empty() && pieceCount + count > size) {
            result.push_back(std::move(piece));
            piece.clear();
            pieceCount = 0;
        }
        // piece is empty here, because a count above size also met the condition above and flushed
        // it; the slices therefore keep their place in the text.
        if (count > size) {
            auto bounds = text::graphemeBoundaries(paragraph);
            const std::size_t clusters = bounds.size() - 1;
            for (std::size_t start = 0; start < clusters; start += size) {
                const std::size_t end = std::min(start + size, clusters);
                result.emplace_back(paragraph.substr(bounds[start], bounds[end] - bounds[start]));
            }
            return;
        }
        piece += paragraph;
        piece += "\n\n";
        pieceCount += count + 2;
    };

    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find("\n\n", from);
        if (at == std::string_view::npos) {
            addParagraph(text.substr(from));
            break;
        }
        addParagraph(text.substr(from, at - from));
        from = at + 2;
    }
    // Nothing is left over when the last paragraph was cut into slices.
    if (!piece.empty()) result.push_back(std::move(piece));
    return result;
}

Cancelled::Cancelled() : message_(l10n::translate("brinquell::HandoverWriter", "Abgebrochen.")) {}

std::string call(const ClaudeSettings& settings, std::string_view system, const std::string& prompt,
                 std::string_view effort, const std::function<void(const std::string&)>& onText,
                 const CancelToken& cancel) {
    const std::string model(rawValue(settings.model));
    // Only what the chosen backend needs is checked, so a command-line run works without an API
    // key.
    if (settings.backend == AIBackend::cli) {
        if (!settings.cliPath) throw ClaudeServiceError::cliNotFound();
        return ClaudeCLI::run(*settings.cliPath, model, system, prompt, effort, onText, cancel);
    }
    if (!settings.apiKey || settings.apiKey->empty()) throw ClaudeServiceError::missingAPIKey();
    return AnthropicAPI::stream(*settings.apiKey, model, system, prompt, effort, onText, cancel);
}

// Skips leading line breaks but not blanks: "\r\n### A\nx" gives "### A", while a line of spaces
// counts as a first line.
std::string firstLine(std::string_view material, std::string_view fallback) {
    std::size_t start = 0;
    while (start < material.size() && (material[start] == '\n' || material[start] == '\r')) ++start;
    if (start == material.size()) return std::string(fallback);
    std::size_t end = material.find_first_of("\r\n", start);
    return std::string(material.substr(start, end == std::string_view::npos ? end : end - start));
}

namespace {

void report(const std::function<void(const HandoverPhase&)>& onPhase, const HandoverPhase& phase) {
    if (onPhase) onPhase(phase);
}

void checkCancelled(const CancelToken& cancel) {
    if (cancel.isCancelled()) throw Cancelled();
}

// One condensing request. source is the index of the chat in both material and notes, which ties
// an answer back to its chat.
struct Job {
    std::size_t source;
    int part;    // from 1
    int parts;   // parts of this source
    std::string text;
};

}  // namespace

std::vector<std::string> condense(const std::vector<std::string>& material, std::string_view goal,
                                  const ClaudeSettings& settings, const CondenseHooks& hooks,
                                  const CancelToken& cancel) {
    // All sources are split before the first request, so the total is known from the first
    // progress report on. A single paragraph of 1000000 characters gives three jobs of 450000,
    // 450000 and 100000.
    std::vector<Job> jobs;
    for (std::size_t s = 0; s < material.size(); ++s) {
        auto parts = split(material[s], partSize);
        const int count = static_cast<int>(parts.size());
        for (int p = 0; p < count; ++p) jobs.push_back({s, p + 1, count, std::move(parts[p])});
    }
    const int total = static_cast<int>(jobs.size());
    report(hooks.onPhase, HandoverPhase::condensing(0, total));

    std::vector<std::vector<std::string>> notes(material.size());
    const auto ignore = [](const std::string&) {};
    for (int k = 0; k < total; ++k) {
        checkCancelled(cancel);
        if (hooks.beforePart) hooks.beforePart(k + 1, total);
        Job& job = jobs[k];
        const std::string header = job.parts >= 2 ? Prompts::partHeader(job.part, job.parts) : "";
        const std::string prompt = Prompts::condensePrompt(goal, header, job.text);
        // The prompt holds its own copy by now; clear() alone would keep the capacity of a text
        // that can be very long.
        job.text.clear();
        job.text.shrink_to_fit();
        std::string answer =
            call(settings, Prompts::condenseSystemPrompt(), prompt, "medium", ignore, cancel);
        // A cancelled call may still hand back what it had: it is not a result.
        checkCancelled(cancel);
        // Jobs run in source and part order, so the notes of a chat follow the order of its text.
        notes[job.source].push_back(std::move(answer));
        report(hooks.onPhase, HandoverPhase::condensing(k + 1, total));
    }

    const std::string label = AppLanguage::isEnglish() ? "(condensed notes)" : "(verdichtete Notizen)";
    std::vector<std::string> out;
    out.reserve(material.size());
    for (std::size_t s = 0; s < material.size(); ++s) {
        // The heading comes from the original material, so it does not depend on how Claude words
        // the notes.
        out.push_back(firstLine(material[s], hooks.fallbackHeading) + "\n" + label + "\n\n" + text::join(notes[s], "\n\n"));
    }
    return out;
}

std::size_t characterCount(const std::vector<std::string>& material) {
    std::size_t characters = 0;
    for (const auto& m : material) characters += text::graphemeCount(m);
    return characters;
}

Outcome write(HandoverKind kind, std::string_view goal, const std::vector<std::string>& material,
              const ClaudeSettings& settings, const Callbacks& callbacks, const CancelToken& cancel) {
    Outcome outcome;
    outcome.model = std::string(rawValue(settings.model));
    try {
        // Exactly condenseThreshold characters still go out uncondensed, as a copy of the
        // material.
        std::vector<std::string> sources =
            characterCount(material) > condenseThreshold
                ? condense(material, goal, settings, CondenseHooks{callbacks.onPhase, {}, "### Chat"}, cancel)
                : material;
        report(callbacks.onPhase, HandoverPhase::writing());

        const std::string prompt = Prompts::finalPrompt(kind, goal, sources);
        sources.clear();
        const std::string system = Prompts::systemPrompt(kind);
        checkCancelled(cancel);
        // Text that arrives after a cancel is held back from the caller.
        const auto onText = [&](const std::string& text) {
            if (callbacks.onText && !cancel.isCancelled()) callbacks.onText(text);
        };
        std::string text = call(settings, system, prompt, "high", onText, cancel);
        checkCancelled(cancel);
        outcome.finished = true;
        outcome.text = std::move(text);
        report(callbacks.onPhase, HandoverPhase::finished());
    } catch (const std::exception& error) {
        // Reset because an exception from the last report above arrives here with finished already
        // true.
        outcome.finished = false;
        // The token is asked as well as the exception type, so a call that fails with its own
        // error after a cancel still counts as cancelled.
        outcome.cancelled = cancel.isCancelled() || dynamic_cast<const Cancelled*>(&error) != nullptr;
        outcome.text = outcome.cancelled ? l10n::translate("brinquell::HandoverWriter", "Abgebrochen.")
                                         : SystemError::message(error);
        report(callbacks.onPhase, HandoverPhase::failed(outcome.text));
    }
    return outcome;
}

}  // namespace brinquell::HandoverWriter
