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
// the text is empty or cannot be decoded or written. An existing file of that name is reused
// without decoding or writing.
std::optional<std::string> save(std::string_view base64, std::optional<std::string_view> mediaType,
                                 const std::filesystem::path& dir);

// Stores an image content block ({"source": {"data", "media_type"}}); nothing without a folder,
// without base64 data, or when saving fails.
std::optional<std::string> save(const simdjson::dom::element& block,
                                const std::optional<std::filesystem::path>& dir);

// The stored name of base64 data: the first 16 bytes of the SHA-256 of the text in hex, a dot and
// the extension of the media type.
std::string fileName(std::string_view base64, std::optional<std::string_view> mediaType);

}  // namespace brinquell::ImageStore
