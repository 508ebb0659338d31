/*
 * Carries out `kette`: resolves the given session, builds the chain around it and prints a report
 * as JSON or Markdown. Both forms come from the same ChainJSON value; the Markdown form also asks
 * the index for titles. The index is shared between the chain and the caller. Progress and
 * passed-over files go to the error stream, so standard output holds nothing but the report.
 */
#include <nlohmann/json.hpp>

#include "headless/cli/ChainCommand.h"
#include "sessions/CLIError.h"
#include "foundation/CommandText.h"
#include "foundation/Concat.h"
#include "headless/cli/Commands.h"
#include "foundation/Format.h"
#include "foundation/Text.h"
#include "sessions/Chain.h"
#include "sessions/SessionIndex.h"

namespace brinquell::Commands {

std::pair<std::shared_ptr<SessionIndex>, std::unique_ptr<Chain>> buildChain(const Arguments& arguments,
                                                                            const CLI::IO& io) {
    auto index = std::make_shared<SessionIndex>();
    // Resolving comes before the note, so a missing or unknown id fails without announcing a
    // search, and the note shows the resolved key instead of the typed text.
    std::string key = index->resolve(requireSessionId(arguments));
    io.note("Suche Vorg\u00E4nger und Nachfolger von " + key + " \u2026");
    // The chain must be built before the return statement, which moves `index` away and leaves it
    // null.
    auto chain = std::make_unique<Chain>(index, key);
    return {std::move(index), std::move(chain)};
}

namespace {

// Titles, paths and ids go through shownLine wherever they enter the report, so that such a text
// stays on its own line and cannot break up the list.
std::string ticked(const std::string& s) { return text::concat({"`", text::shownLine(s), "`"}); }

// A title between quotation marks, on its line.
std::string quoted(const std::string& s) { return "\u201E" + text::shownLine(s) + "\u201C"; }

std::string kindLabel(const std::string& art) {
    if (art == "auftrag") return "laut Auftrag";
    if (art == "uebergabe") return "laut \u00DCbergabe";
    if (art == "fork") return "Fork";
    // A kind without a label of its own is printed as it is.
    return art;
}

}  // namespace

// Writes one numbered entry per session in the order of `report.sessions`, then the list of
// handovers. The lines below an entry's first are indented by three spaces, which keeps them part
// of the list item in Markdown.
std::string ketteMarkdown(SessionIndex& index, const ChainReport::ChainJSON& report) {
    std::string out = "# Kette zu " + quoted(ChainReport::title(index, report.start)) + " (" + text::shownLine(report.start) + ")\n\n";
    // A chain of one holds just the session asked about.
    if (report.sessions.size() == 1) out += "Keine Vorg\u00E4nger oder Nachfolger gefunden.\n\n";
    else out += std::to_string(report.sessions.size()) + " Sessions, \u00E4lteste zuerst.\n\n";

    std::size_t number = 0;
    for (const auto& n : report.sessions) {
        out += std::to_string(++number) + ". **" + text::shownLine(n.titel) + "** \u00B7 " + ticked(n.id);
        if (n.archiviert) out += " \u00B7 archiviert";
        // Marks the session the user asked about among its relatives.
        if (n.id == report.start) out += " \u25C0";
        out += "\n";

        out += "   Zeitraum " + Format::date(n.erstellt) + " \u2013 " + Format::date(n.zuletzt);
        // Tests whether a count is present, not its value: a count of 0 is printed, a missing one
        // leaves the part out.
        if (n.echteAuftraege) out += " \u00B7 " + std::to_string(*n.echteAuftraege) + " echte Auftr\u00E4ge";
        out += "\n";
        if (n.ordner) out += "   Ordner " + ticked(*n.ordner) + "\n";

        for (const auto& t : n.verlauf) {
            // Only a live transcript has its path and size shown; in the other two cases the `cli`
            // id stands in for the path.
            if (t.ort == "live") out += "   Verlauf " + ticked(t.pfad.value_or("")) + " (" + CommandText::sizeLabel(t.bytes) + ")\n";
            else if (t.ort == "archiv") out += "   Verlauf nur noch im Archiv (" + ticked(t.cli) + ")\n";
            else out += "   Verlauf " + ticked(t.cli) + " nicht gefunden\n";
        }
        for (const auto& l : n.vorgaenger) {
            // A predecessor carries the kind of evidence and, if there is one, the handover file,
            // as in "(laut Übergabe: `pfad`)". Successors below are listed without it.
            out += "   ersetzt " + ticked(l.id) + " " + quoted(ChainReport::title(index, l.id)) + " (" + kindLabel(l.art);
            if (l.uebergabe) out += ": " + ticked(*l.uebergabe);
            out += ")\n";
        }
        for (const auto& l : n.nachfolger)
            out += "   ersetzt durch " + ticked(l.id) + " " + quoted(ChainReport::title(index, l.id)) + "\n";
        if (n.eltern) out += "   gestartet von " + ticked(n.eltern->id) + " " + quoted(n.eltern->titel.value_or("")) + "\n";
        if (!n.abgezweigt.empty()) {
            out += "   " + std::to_string(n.abgezweigt.size()) + " abgezweigte Session(s):\n";
            // At most 12 branched sessions are listed. With 15 of them, 12 lines appear, followed
            // by "und 3 weitere", while the heading above still says 15.
            for (std::size_t i = 0; i < n.abgezweigt.size() && i < 12; ++i) {
                const auto& r = n.abgezweigt[i];
                out += "   - " + ticked(r.id) + " " + quoted(r.titel.value_or("")) + " " + Format::date(r.erstellt);
                if (r.archiviert.value_or(false)) out += " \u00B7 archiviert";
                out += "\n";
            }
            if (n.abgezweigt.size() > 12)
                out += "   - \u2026 und " + std::to_string(n.abgezweigt.size() - 12) + " weitere (--json zeigt alle)\n";
        }
        out += "\n";
    }

    if (!report.uebergaben.empty()) {
        out += "## \u00DCbergaben\n\n";
        for (const auto& h : report.uebergaben) {
            out += "- " + ticked(h.pfad) + " (" + Format::date(h.geaendert) + ")";
            if (!h.nennt.empty()) {
                out += " nennt ";
                // The separator precedes every item but the first, so none is left at the end.
                for (std::size_t i = 0; i < h.nennt.size(); ++i) out += (i ? ", " : "") + ticked(h.nennt[i]);
            }
            out += "\n";
        }
    }
    return out;
}

void kette(const Arguments& arguments, const CLI::IO& io) {
    auto [index, chain] = buildChain(arguments, io);
    ChainReport::ChainJSON report = ChainReport::chainJSON(*index, *chain);
    notePassedOver(*index, io);
    // The JSON form returns here and skips the Markdown, including its title lookups.
    if (arguments.flags.count("--json")) {
        Format::printJSON(toJson(report), io.out);
        return;
    }
    io.out << text::shownText(ketteMarkdown(*index, report));
}

}  // namespace brinquell::Commands
