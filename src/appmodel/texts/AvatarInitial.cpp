/*
 * Sanitizes the UTF-8 before cutting one grapheme, and tests for empty afterwards, so a blank
 * result becomes "D".
 */
#include "texts/AvatarInitial.h"

#include "base/QtValues.h"
#include "foundation/Text.h"

namespace brinquell {

QString avatarInitial(std::string_view userName) {
    const std::string first = text::graphemePrefix(text::sanitizeUtf8(userName), 1);
    if (first.empty()) return QStringLiteral("D");
    return qtv::str(first).toUpper();
}

}  // namespace brinquell
