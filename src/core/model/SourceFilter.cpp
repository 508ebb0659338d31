/*
 * Converts a source filter to and from its text name and decides which conversations it admits;
 * parsing compares against the names rawValue() gives, so both directions agree.
 */
#include "model/SourceFilter.h"

namespace brinquell {

std::string_view rawValue(SourceFilter filter) {
    switch (filter) {
        case SourceFilter::all: return "all";
        case SourceFilter::claudeAI: return "claudeAI";
        case SourceFilter::claudeCode: return "claudeCode";
    }
    return "all";
}

template <> std::optional<SourceFilter> fromRawValue<SourceFilter>(std::string_view raw) {
    for (auto f : kAllSourceFilters)
        if (rawValue(f) == raw) return f;
    // Matching is exact, so "ClaudeCode" with a capital C gives nothing.
    return std::nullopt;
}

bool admits(SourceFilter filter, ChatSource source) {
    switch (filter) {
        case SourceFilter::all: return true;
        case SourceFilter::claudeAI: return source == ChatSource::claudeAI;
        case SourceFilter::claudeCode: return source == ChatSource::claudeCode;
    }
    return true;
}

}  // namespace brinquell
