#pragma once

#include <QString>

#include <string_view>

namespace brinquell {

// The letter in the avatar of a typed prompt: the first user-perceived character of the user's
// name in upper case (an emoji or a letter with combining marks stays whole); "D" without a name.
QString avatarInitial(std::string_view userName);

}  // namespace brinquell
