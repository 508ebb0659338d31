#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Library.h"

// What the welcome screen says: the greeting and the figures of the library.
namespace brinquell::Welcome {

// "Guten Morgen" from 5 to 10 o'clock, "Guten Tag" from 11 to 17, else "Guten Abend".
QString salutation(int hour);

// The first word of the name split at spaces; none for an empty or all-space name.
std::optional<std::string> firstName(std::string_view userName);

// The salutation, and ", " with the first name when there is one.
QString greeting(int hour, std::string_view userName);

struct Figures {
    std::size_t claudeCode = 0;
    std::size_t claudeAI = 0;
    std::size_t favorites = 0;
    std::size_t archived = 0;  // shown only when not 0
    bool operator==(const Figures&) const = default;
};

// Over every loaded conversation, automated ones included, whatever the sidebar filters.
Figures figures(const Library::SummaryCounts& counts, std::size_t favoriteCount);

}  // namespace brinquell::Welcome
