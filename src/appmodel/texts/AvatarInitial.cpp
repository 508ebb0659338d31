#include "texts/AvatarInitial.h"

#include "foundation/Text.h"
#include "models/QtValues.h"

namespace brinquell {

QString avatarInitial(std::string_view userName) {
    const std::string first = text::graphemePrefix(text::sanitizeUtf8(userName), 1);
    if (first.empty()) return QStringLiteral("D");
    return qtv::str(first).toUpper();
}

}  // namespace brinquell
