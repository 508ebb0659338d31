#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace brinquell::text {

// The parts one after the other, appended to one string. In place of `"(" + text + ")"`, whose
// insertion at the front g++ 12 misreads as an overlapping copy when optimising (-Wrestrict).
inline std::string concat(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (std::string_view part : parts) size += part.size();
    std::string out;
    out.reserve(size);
    for (std::string_view part : parts) out.append(part);
    return out;
}

}  // namespace brinquell::text
