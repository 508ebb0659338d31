/*
 * Composes the greeting and the figures from its arguments alone; the hour is passed in, not read
 * from a clock.
 */
#include "texts/Welcome.h"

#include <QCoreApplication>

namespace brinquell::Welcome {

QString salutation(int hour) {
    if (hour >= 5 && hour <= 10) return QCoreApplication::translate("Welcome", "Guten Morgen");
    if (hour >= 11 && hour <= 17) return QCoreApplication::translate("Welcome", "Guten Tag");
    // Takes 18 to 23 and 0 to 4.
    return QCoreApplication::translate("Welcome", "Guten Abend");
}

std::optional<std::string> firstName(std::string_view userName) {
    auto start = userName.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::nullopt;
    auto end = userName.find(' ', start);
    // For "  Ada B" start is 2 and end is 5, so 3 characters are kept; without a later space npos
    // takes the rest.
    return std::string(userName.substr(start, end == std::string_view::npos ? end : end - start));
}

QString greeting(int hour, std::string_view userName) {
    QString text = salutation(hour);
    if (auto name = firstName(userName)) text += QStringLiteral(", ") + QString::fromStdString(*name);
    return text;
}

Figures figures(const Library::SummaryCounts& counts, std::size_t favoriteCount) {
    // Filled by position: the order must follow the members of Figures, which share one type, so a
    // swap would still compile.
    return Figures{counts.claudeCode, counts.claudeAI, favoriteCount, counts.archived};
}

}  // namespace brinquell::Welcome
