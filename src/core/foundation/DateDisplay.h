#pragma once

#include <functional>
#include <string>

#include "foundation/Date.h"

// The core's dates for people, in the user's time zone. The window installs formatters that
// follow its locale; the headless modes keep the German forms below.
namespace brinquell::DateDisplay {

using Formatter = std::function<std::string(Date)>;

// Replaces the formatters (an empty function restores the German default).
void setMediumFormatter(Formatter formatter);
void setShortFormatter(Formatter formatter);

// Medium date with short time: "16.12.2026, 13:38".
std::string medium(Date date);

// The short date of list rows: the time alone for today ("13:38"), day, month and time within
// the current year ("16. Dez., 13:38"), else day, month and year ("16. Dez. 2025").
std::string shortDisplay(Date date);

// The German forms in the local time zone; `now` decides "today" and "this year".
std::string germanMedium(Date date);
std::string germanShort(Date date, Date now);

}  // namespace brinquell::DateDisplay
