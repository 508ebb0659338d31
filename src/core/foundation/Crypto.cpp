/*
 * Provides random ids, SHA-256 digests and Base64. Hashing goes through the Sha256 class, which
 * holds an OpenSSL digest context from construction to destruction; sha256() and sha256Hex() are
 * one-shot forms built on it. Base64 has one encoder and two decoders that share sextet(): a
 * strict one, and a lenient one that skips foreign characters. Both decoders report bad input as
 * an empty optional.
 */
#include "foundation/Crypto.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdlib>

namespace brinquell {

std::string toHex(const std::uint8_t* bytes, std::size_t count) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        // High half first, in lower case: the byte 0x2F becomes "2f".
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}

std::string makeUUID() {
    // Straight from the kernel: a seeded generator repeats its ids in every forked copy of a
    // process and has far fewer states than 122 random bits.
    std::uint8_t b[16];
    std::size_t got = 0;
    // getrandom may return fewer bytes than asked for or be interrupted by a signal; the loop then
    // asks for the rest.
    while (got < sizeof b) {
        ssize_t n = ::getrandom(b + got, sizeof b - got, 0);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            std::abort();  // only on kernels without getrandom; an id must never repeat
        }
    }
    // Marks the id as a version 4 UUID: the high half of byte 6 becomes 4 and the top two bits of
    // byte 8 become binary 10, so 0xAB turns into 0x4B and 0xFF into 0xBF. These six fixed bits
    // leave 122 random ones.
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        // A dash before bytes 4, 6, 8 and 10 lands at text positions 8, 13, 18 and 23, where
        // isUUID() expects it.
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(digits[b[i] >> 4]);
        out.push_back(digits[b[i] & 15]);
    }
    return out;
}

// Checks the shape only, in either letter case; the version and variant digits are not looked at.
bool isUUID(std::string_view s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < 36; ++i) {
        char c = s[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

std::array<std::uint8_t, 32> sha256(std::string_view bytes) {
    Sha256 digest;
    digest.update(bytes);
    return digest.finish();
}

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
    EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(context_), EVP_sha256(), nullptr);
}

Sha256::~Sha256() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context_)); }

void Sha256::update(std::string_view bytes) {
    EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(context_), bytes.data(), bytes.size());
}

// Ends the computation: OpenSSL needs a new initialisation before the context takes more data, so
// call this once, after the last update().
std::array<std::uint8_t, 32> Sha256::finish() {
    std::array<std::uint8_t, 32> digest{};
    unsigned int len = 0;
    EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(context_), digest.data(), &len);
    return digest;
}

std::string sha256Hex(std::string_view bytes) {
    auto d = sha256(bytes);
    return toHex(d.data(), d.size());
}

std::string base64Encode(std::string_view bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts to an unsigned byte keep characters above 0x7F from spreading their sign bit
        // over the neighbouring bytes.
        std::uint32_t v = (std::uint8_t(bytes[i]) << 16) | (std::uint8_t(bytes[i + 1]) << 8) | std::uint8_t(bytes[i + 2]);
        out.push_back(alphabet[(v >> 18) & 63]);
        out.push_back(alphabet[(v >> 12) & 63]);
        out.push_back(alphabet[(v >> 6) & 63]);
        out.push_back(alphabet[v & 63]);
    }
    // One byte left over: its 8 bits fill two symbols, the second topped up with zero bits, so "M"
    // becomes "TQ==".
    if (i + 1 == bytes.size()) {
        std::uint32_t v = std::uint8_t(bytes[i]) << 16;
        out.push_back(alphabet[(v >> 18) & 63]);
        out.push_back(alphabet[(v >> 12) & 63]);
        out.append("==");
    } else if (i + 2 == bytes.size()) {
        std::uint32_t v = (std::uint8_t(bytes[i]) << 16) | (std::uint8_t(bytes[i + 1]) << 8);
        out.push_back(alphabet[(v >> 18) & 63]);
        out.push_back(alphabet[(v >> 12) & 63]);
        out.push_back(alphabet[(v >> 6) & 63]);
        out.push_back('=');
    }
    return out;
}

namespace {

// Gives -1 for anything outside the alphabet, '=' included, so the decoders have to handle padding
// themselves.
int sextet(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

// Base64 that ignores every character outside the alphabet (line breaks, spaces). Padding may
// only close the text. Nothing when no data remains or the length does not fit.
std::optional<std::string> base64DecodeLenient(std::string_view text) {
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
        // bits counts the low bits of acc not yet written out, at most 6 between symbols; what is
        // shifted out at the top has already been used.
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    // A single symbol beyond the last full group carries only 6 bits, too few for a byte.
    if (symbols == 0 || symbols % 4 == 1) return std::nullopt;
    // Padding may be missing, but when present it must complete a group: "TQ" and "TQ==" give "M",
    // "TQ=" gives nothing.
    if (padding && (symbols + padding) % 4 != 0) return std::nullopt;
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    auto value = [](char c) { return sextet(static_cast<unsigned char>(c)); };
    // An empty text passes and decodes to an empty string, where the lenient decoder returns
    // nothing.
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int a = value(text[i]), b = value(text[i + 1]);
        if (a < 0 || b < 0) return std::nullopt;
        char c3 = text[i + 2], c4 = text[i + 3];
        // Padding is accepted only at the end of the last group; elsewhere '=' fails as a
        // character outside the alphabet.
        if (last && c3 == '=' && c4 == '=') {
            out.push_back(static_cast<char>((a << 2) | (b >> 4)));
            break;
        }
        int c = value(c3);
        if (c < 0) return std::nullopt;
        if (last && c4 == '=') {
            out.push_back(static_cast<char>((a << 2) | (b >> 4)));
            out.push_back(static_cast<char>(((b & 15) << 4) | (c >> 2)));
            break;
        }
        int d = value(c4);
        if (d < 0) return std::nullopt;
        out.push_back(static_cast<char>((a << 2) | (b >> 4)));
        out.push_back(static_cast<char>(((b & 15) << 4) | (c >> 2)));
        out.push_back(static_cast<char>(((c & 3) << 6) | d));
    }
    return out;
}

}  // namespace brinquell
