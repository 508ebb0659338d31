#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brinquell {

// A random (version 4) UUID in upper-case canonical form.
std::string makeUUID();
bool isUUID(std::string_view s);

std::array<std::uint8_t, 32> sha256(std::string_view bytes);

// SHA-256 over bytes that come piece by piece (a stream that is never held whole).
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void update(std::string_view bytes);
    std::array<std::uint8_t, 32> finish();

private:
    void* context_;
};
std::string sha256Hex(std::string_view bytes);
std::string toHex(const std::uint8_t* bytes, std::size_t count);

std::string base64Encode(std::string_view bytes);
// Strict standard alphabet with padding; white space and anything else fail.
std::optional<std::string> base64Decode(std::string_view text);

// Base64 as outside files carry it: every character outside the alphabet (line breaks,
// spaces) is skipped, padding may only close the text. Nothing when no data remains or the
// length does not fit.
std::optional<std::string> base64DecodeLenient(std::string_view text);

}  // namespace brinquell
