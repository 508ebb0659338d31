/*
 * Stores base64 images under names derived from their content, so the same text with the same
 * media type lands on the same file. The JSON overload of save picks the data and media type out
 * of a block and calls the other, which names, decodes, checks for an existing file and then
 * writes. isStoredName and storedFile go the other way, from a name to a path.
 */
#include "model/ImageStore.h"

#include <simdjson.h>
#include <sys/stat.h>

#include "platform/AppPaths.h"
#include "foundation/Crypto.h"
#include "foundation/Files.h"

namespace brinquell::ImageStore {

namespace {

// A missing or unknown media type falls back to "png". An extension added here must also be added
// to isStoredName, or its files can no longer be looked up.
std::string_view extension(std::optional<std::string_view> mediaType) {
    if (mediaType) {
        if (*mediaType == "image/jpeg") return "jpg";
        if (*mediaType == "image/gif") return "gif";
        if (*mediaType == "image/webp") return "webp";
    }
    return "png";
}

}  // namespace

std::filesystem::path directory() {
    auto dir = AppPaths::subdir(AppPaths::kCodeArchive) / "images";
    files::ensureDirectory(dir, 0700);
    return dir;
}

std::string fileName(std::string_view base64, std::optional<std::string_view> mediaType) {
    auto digest = sha256(base64);
    // The digest covers the base64 text, not the decoded bytes, so one image encoded with
    // different line breaks gets two names. 16 bytes give the 32 digits that isStoredName counts.
    std::string name = toHex(digest.data(), 16);
    name.push_back('.');
    name += extension(mediaType);
    return name;
}

bool isStoredName(std::string_view name) {
    constexpr std::size_t kDigits = 32;
    // Needs at least 34 characters, which makes both the index 32 and the substr from 33 valid.
    if (name.size() <= kDigits + 1 || name[kDigits] != '.') return false;
    for (std::size_t i = 0; i < kDigits; ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    const std::string_view ext = name.substr(kDigits + 1);
    return ext == "png" || ext == "jpg" || ext == "gif" || ext == "webp";
}

std::optional<std::filesystem::path> storedFile(const std::filesystem::path& dir, std::string_view name) {
    if (!isStoredName(name)) return std::nullopt;
    std::filesystem::path file = dir / std::string(name);
    struct stat st {};
    // lstat looks at the link itself where stat would follow it. A file that does not exist still
    // gives its path, so the caller must handle its absence.
    if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return std::nullopt;
    return file;
}

std::optional<std::string> save(std::string_view base64, std::optional<std::string_view> mediaType,
                                const std::filesystem::path& dir) {
    if (base64.empty()) return std::nullopt;
    std::string name = fileName(base64, mediaType);
    std::filesystem::path target = dir / name;
    auto bytes = base64DecodeLenient(base64);
    if (!bytes) return std::nullopt;
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) {
        // The cheap size comparison comes first, so the file is read only when its length already
        // matches.
        if (S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) == bytes->size() &&
            files::readAll(target, bytes->size(), files::Links::refuse) == bytes)
            return name;
        files::moveAsideUnreadable(target);
    }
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
    // A missing media type is no failure; it stays empty and the name ends in ".png".
    if (!source.at_key("media_type").get_string().get(mt)) mediaType = mt;
    return save(data, mediaType, *dir);
}

}  // namespace brinquell::ImageStore
