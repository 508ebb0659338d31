/*
 * Writes a conversation out as text: a header with title, source, project and period, then the
 * rows from Transcript::rows in their order. Rows not chosen are skipped, and the switch on the
 * row's case picks the layout. Runs of tool calls go through appendActivity, which lists single
 * calls with appendToolLine. The helpers append to one string reserved beforehand, and what a row
 * writes ends with its own blank line.
 */
#include "model/TranscriptFormatter.h"

#include <algorithm>
#include <span>

#include "foundation/DateDisplay.h"
#include "foundation/Localization.h"
#include "foundation/Text.h"
#include "model/Transcript.h"

namespace brinquell::TranscriptFormatter {

namespace {

// Calls listed one by one for a run; those beyond are only counted.
constexpr std::size_t kListedCalls = 12;

// An absent list selects every row, an empty one none. For an answer "m", the entry "m#2" selects
// that row alone, while "m" selects each row of the message.
bool selected(const TranscriptRow& row, const std::optional<std::vector<std::string>>& only) {
    if (!only) return true;
    return std::find(only->begin(), only->end(), row.id) != only->end() ||
           std::find(only->begin(), only->end(), row.messageId()) != only->end();
}

// The limit counts graphemes but append needs bytes, so the prefix is measured first and the cut
// does not fall inside a UTF-8 sequence.
void appendPrefix(std::string& out, std::string_view s, std::size_t graphemes) {
    out.append(s.data(), text::graphemePrefixBytes(s, graphemes));
}

void appendToolLine(std::string& out, const ToolCall& call) {
    out += "- ";
    out += call.name;
    out += ": ";
    appendPrefix(out, call.summary, 160);
    // Output is shown for failed calls alone, cut to 200 graphemes; a successful call leaves only
    // its name and summary.
    if (call.isError && call.output) {
        out += " → ";
        out += l10n::translate("brinquell::TranscriptFormatter", "FEHLER: ");
        std::string output = text::graphemePrefix(*call.output, 200);
        // Keeps the output on the line of its list item.
        std::replace(output.begin(), output.end(), '\n', ' ');
        out += output;
    }
    out += '\n';
}

void appendActivity(std::string& out, std::span<const MessageBlock> blocks) {
    std::size_t calls = 0;
    for (const auto& b : blocks) calls += b.isTool() ? 1 : 0;
    if (calls == 0) return;   // thinking alone leaves no trace
    out += "[";
    out += l10n::translate("brinquell::TranscriptFormatter", "Aktionen: ");
    out += Transcript::activitySummary(blocks);
    out += "]\n";
    std::size_t listed = 0;
    for (const auto& b : blocks) {
        if (!b.isTool()) continue;
        if (listed == kListedCalls) break;
        appendToolLine(out, *b.tool);
        ++listed;
    }
    // With 15 calls, 12 are listed and this line reports the remaining 3.
    if (calls > kListedCalls) {
        out += "- ";
        out += text::replaceAll(l10n::translate("brinquell::TranscriptFormatter", "… und %1 weitere"), "%1",
                                std::to_string(calls - kListedCalls));
        out += '\n';
    }
    out += '\n';
}

// About the length of the text: room for it at once spares a long transcript the copies of a
// growing string (room never written to takes no memory).
std::size_t expectedLength(const Conversation& conversation) {
    // An estimate only: a low guess costs a regrowth, not text. The caps of 16000 and 800 bytes
    // allow four bytes for each of the 4000 and 200 graphemes that the output keeps.
    std::size_t n = 512 + conversation.title.size();
    for (const auto& m : conversation.messages) {
        n += 96;
        for (const auto& b : m.blocks) {
            n += 64 + b.value.size() + b.tool->name.size() + b.tool->summary.size();
            if (b.content) n += std::min<std::size_t>(b.content->size(), 16000);
            if (b.tool->isError && b.tool->output) n += std::min<std::size_t>(b.tool->output->size(), 800);
        }
    }
    return n;
}

}  // namespace

std::string format(const Conversation& conversation, const std::optional<std::vector<std::string>>& only) {
    std::string out;
    out.reserve(expectedLength(conversation));
    // The heading and the source line are one line each, whatever a title holds.
    out += "### Chat: ";
    out += text::oneLine(conversation.title);
    out += '\n';

    out += l10n::translate("brinquell::TranscriptFormatter", "Quelle: ");
    out += conversation.source == ChatSource::claudeCode ? "Claude Code" : "claude.ai";
    if (conversation.project) {
        out += " · ";
        out += l10n::translate("brinquell::TranscriptFormatter", "Projekt: ");
        out += text::oneLine(*conversation.project);
    }
    out += " · ";
    // The placeholders are filled by number, so a translation may put the two dates in either
    // order.
    out += text::replaceAll(
        text::replaceAll(l10n::translate("brinquell::TranscriptFormatter", "Zeitraum: %1 – %2"), "%1",
                         DateDisplay::medium(conversation.createdAt)),
        "%2", DateDisplay::medium(conversation.updatedAt));
    out += '\n';

    if (only) {
        out += l10n::translate("brinquell::TranscriptFormatter", "(Auszug: nur ausgewählte Nachrichten)");
        out += '\n';
    }
    out += '\n';

    // The rows point into conversation, which the caller's reference keeps in place for the length
    // of this call.
    for (const auto& row : Transcript::rows(conversation)) {
        if (!selected(row, only)) continue;
        const auto& kind = row.kind;
        switch (kind.kase) {
            case TranscriptRow::Kind::Case::user:
                out += "**";
                out += l10n::translate("brinquell::TranscriptFormatter", "Nutzer");
                if (row.date) {
                    out += " (";
                    out += DateDisplay::medium(*row.date);
                    out += ")";
                }
                out += ":** ";
                out += kind.message().searchableText();
                out += "\n\n";
                break;
            case TranscriptRow::Kind::Case::assistantText:
                out += "**Claude:** ";
                out += kind.text();
                out += "\n\n";
                break;
            // A run of thinking alone writes nothing here, not even the blank line.
            case TranscriptRow::Kind::Case::activity: appendActivity(out, kind.blocks()); break;
            case TranscriptRow::Kind::Case::attachment:
                out += "[";
                out += l10n::translate("brinquell::TranscriptFormatter", "Anhang: ");
                out += kind.text();
                out += "]\n";
                // Absent and empty content are treated alike: only the line with the name appears.
                if (kind.content() && !kind.content()->empty()) {
                    appendPrefix(out, *kind.content(), 4000);
                    out += '\n';
                }
                out += '\n';
                break;
            case TranscriptRow::Kind::Case::image:
                out += "[";
                out += l10n::translate("brinquell::TranscriptFormatter", "Bild");
                out += "]\n\n";
                break;
        }
    }
    return out;
}

}  // namespace brinquell::TranscriptFormatter
