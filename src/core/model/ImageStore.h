#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace simdjson::dom {
class element;
}

// Images of sessions stored once as files, named by a digest of their base64 text.
namespace brinquell::ImageStore {

// The image folder inside the data directory ("code-archive/images"), created when missing.
std::filesystem::path directory();

// Stores base64 image data in `dir`; the file name ("<32 hex digits>.<ext>"), or nothing when
// the text is empty or cannot be decoded or written. An existing file of that name that holds
// the image is kept as it is; anything else there (another image's bytes, a link) is damage,
// moved aside before the image is written.
std::optional<std::string> save(std::string_view base64, std::optional<std::string_view> mediaType,
                                 const std::filesystem::path& dir);

// Stores an image content block ({"source": {"data", "media_type"}}); nothing without a folder,
// without base64 data, or when saving fails.
std::optional<std::string> save(const simdjson::dom::element& block,
                                const std::optional<std::filesystem::path>& dir);

// The stored name of base64 data: the first 16 bytes of the SHA-256 of the text in hex, a dot and
// the extension of the media type.
std::string fileName(std::string_view base64, std::optional<std::string_view> mediaType);

// Whether `name` has exactly the form fileName() gives: 32 lower-case hex digits, a dot and one of
// the extensions the store writes. Names come from session files and archives written by others,
// so nothing else (a path, "..", a URL) may reach the image folder or the desktop.
bool isStoredName(std::string_view name);

// The file of a stored image in `dir`; nothing when the name is not a stored name or a link
// stands in its place (it may point anywhere).
std::optional<std::filesystem::path> storedFile(const std::filesystem::path& dir, std::string_view name);

}  // namespace brinquell::ImageStore
