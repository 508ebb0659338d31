#include "model/ImageStore.h"

#include <simdjson.h>
#include <sys/stat.h>

#include "archive/AppPaths.h"
#include "foundation/Crypto.h"
#include "foundation/Files.h"

namespace brinquell::ImageStore {

namespace {

std::string_view extension(std::optional<std::string_view> mediaType) {
    if (mediaType) {
        if (*mediaType == "image/jpeg") return "jpg";
        if (*mediaType == "image/gif") return "gif";
        if (*mediaType == "image/webp") return "webp";
    }
    return "png";
}

int sextet(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Base64 that ignores every character outside the alphabet (line breaks, spaces). Padding may
// only close the text. Nothing when no data remains or the length does not fit.
std::optional<std::string> decodeIgnoringUnknown(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t acc = 0;
    int bits = 0;
    std::size_t symbols = 0, padding = 0;
    for (unsigned char c : text) {
        if (c == '=') {
            ++padding;
            continue;
        }
        int v = sextet(c);
        if (v < 0) continue;
        if (padding) return std::nullopt;   // data after padding
        ++symbols;
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    if (symbols == 0 || symbols % 4 == 1) return std::nullopt;
    if (padding && (symbols + padding) % 4 != 0) return std::nullopt;
    return out;
}

}  // namespace

std::filesystem::path directory() {
    auto dir = AppPaths::subdir("code-archive") / "images";
    files::ensureDirectory(dir, 0700);
    return dir;
}

std::string fileName(std::string_view base64, std::optional<std::string_view> mediaType) {
    auto digest = sha256(base64);
    std::string name = toHex(digest.data(), 16);
    name.push_back('.');
    name += extension(mediaType);
    return name;
}

std::optional<std::string> save(std::string_view base64, std::optional<std::string_view> mediaType,
                                const std::filesystem::path& dir) {
    if (base64.empty()) return std::nullopt;
    std::string name = fileName(base64, mediaType);
    std::filesystem::path target = dir / name;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) return name;
    auto bytes = decodeIgnoringUnknown(base64);
    if (!bytes) return std::nullopt;
    if (!files::writeAtomically(target, *bytes)) return std::nullopt;
    return name;
}

std::optional<std::string> save(const simdjson::dom::element& block, const std::optional<std::filesystem::path>& dir) {
    if (!dir) return std::nullopt;
    simdjson::dom::element source;
    if (block.at_key("source").get(source) || !source.is_object()) return std::nullopt;
    std::string_view data;
    if (source.at_key("data").get_string().get(data)) return std::nullopt;
    std::optional<std::string_view> mediaType;
    std::string_view mt;
    if (!source.at_key("media_type").get_string().get(mt)) mediaType = mt;
    return save(data, mediaType, *dir);
}

}  // namespace brinquell::ImageStore
