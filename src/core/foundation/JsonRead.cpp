/*
 * Turns JSON text into simdjson DOM elements and reads typed values from them. The parse functions
 * try the text unchanged first and build a rewritten copy only after simdjson reports a number or
 * text error. The lenient getters go through get and answer a wrong type with nullopt, while the
 * strict readers throw JsonError. Elements and string views point into the parser's own buffers,
 * not into the text, so they outlive a rewritten copy but not the next parse with the same parser.
 */
#include "foundation/JsonRead.h"

#include <cctype>
#include <charconv>

#include "foundation/JsonEscape.h"
#include "foundation/Text.h"

namespace brinquell::json {

// The parser keeps its buffers between calls, and thread_local lets threads parse at the same time
// without a lock.
simdjson::dom::parser& threadParser() {
    thread_local simdjson::dom::parser parser;
    return parser;
}

namespace {

// Whether the digits of an integer literal (no sign, no leading zeros) name a value above `limit`.
bool exceeds(std::string_view digits, std::string_view limit) {
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    // With leading zeros gone, the longer number is the larger one. At equal length the byte order
    // of digits is their numeric order: 18446744073709551616 and the limit 18446744073709551615
    // differ in the last digit, so the first exceeds it.
    if (digits.size() != limit.size()) return digits.size() > limit.size();
    return digits > limit;
}

// Copies `text` and hands every number literal outside strings (sign, digits, fraction and
// exponent, as far as they go) to `rewrite(literal, out)`, which appends what stands for it.
template <typename F>
std::string rewriteNumbers(std::string_view text, F rewrite) {
    std::string out;
    out.reserve(text.size() + 16);
    bool inString = false;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (inString) {
            out.push_back(c);
            // The byte after a backslash is copied along with it, so an escaped quote does not end
            // the string and expose the digits after it to rewrite.
            if (c == '\\' && i + 1 < text.size()) {
                out.push_back(text[i + 1]);
                i += 2;
                continue;
            }
            if (c == '"') inString = false;
            ++i;
            continue;
        }
        if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            std::size_t start = i++;
            // A sign continues the literal only right after e or E: 1e-5 is one literal, while 1-2
            // is handed over as 1 and then -2. No grammar is checked here; that stays with the
            // parser.
            while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.' ||
                                       text[i] == 'e' || text[i] == 'E' ||
                                       ((text[i] == '+' || text[i] == '-') && (text[i - 1] == 'e' || text[i - 1] == 'E'))))
                ++i;
            rewrite(text.substr(start, i - start), out);
            continue;
        }
        if (c == '"') inString = true;
        out.push_back(c);
        ++i;
    }
    return out;
}

// An integer literal outside the 64-bit ranges (below the smallest signed or above the largest
// unsigned value) as a decimal ("…0" → "…0.0"); every other literal as it is.
void widenBigInteger(std::string_view literal, std::string& out) {
    out.append(literal);
    const bool negative = !literal.empty() && literal.front() == '-';
    std::string_view digits = literal.substr(negative ? 1 : 0);
    const bool plainInteger = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    // The negative limit is one larger than INT64_MAX, so -9223372036854775808 stays an integer
    // and -9223372036854775809 gets ".0". A literal with a fraction or exponent is a decimal
    // already and is not a plainInteger.
    if (plainInteger && exceeds(digits, negative ? "9223372036854775808" : "18446744073709551615")) out.append(".0");
}

std::string widenBigIntegers(std::string_view text) { return rewriteNumbers(text, widenBigInteger); }

// Beyond widening: a literal too large for a double as the largest finite value of its sign, one
// too small as 0.
void clampNumber(std::string_view literal, std::string& out) {
    double value = 0;
    // from_chars serves only as a range test here; the parsed value is not used.
    auto [end, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
    // Only a literal that is a whole number in form; a malformed one stays malformed.
    if (ec != std::errc::result_out_of_range || end != literal.data() + literal.size()) {
        widenBigInteger(literal, out);
        return;
    }
    // The sign of the exponent chooses the replacement: 1e-400 becomes 0.0, while 1e400 and an
    // integer of 400 digits become the largest double.
    const std::size_t e = literal.find_first_of("eE");
    if (e != std::string_view::npos && e + 1 < literal.size() && literal[e + 1] == '-') out += "0.0";
    else out += literal.front() == '-' ? "-1.7976931348623157e308" : "1.7976931348623157e308";
}

// Replaces invalid UTF-8 and surrogate escapes without their partner ("\ud83d" cut from its
// pair) by U+FFFD; everything else stays byte for byte.
std::string replaceBrokenText(std::string_view input) {
    // Raw bytes are mended first, which leaves only the escapes to the loop below.
    const std::string valid = text::sanitizeUtf8(input);
    std::string_view s = valid;
    std::string out;
    out.reserve(s.size());
    bool inString = false;
    std::size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (!inString) {
            if (c == '"') inString = true;
            out.push_back(c);
            ++i;
            continue;
        }
        if (c == '"') {
            inString = false;
            out.push_back(c);
            ++i;
            continue;
        }
        if (c != '\\' || i + 1 >= s.size()) {
            out.push_back(c);
            ++i;
            continue;
        }
        // The whole text is at hand, so final is true and the answer is never cutOff.
        const auto escape = json::readUnicodeEscape(reinterpret_cast<const unsigned char*>(s.data()) + i, s.size() - i, true);
        if (escape.kind == UnicodeEscape::Kind::character) {
            if (escape.lone) out.append("\\uFFFD");
            else out.append(s.substr(i, escape.length));
            i += escape.length;
            continue;
        }
        out.append(s.substr(i, 2));
        i += 2;
    }
    return out;
}

// Whether a double lies in the range where a cast to int64 is defined (1e30 would be undefined).
bool fitsInt64(double d) { return d >= -9223372036854775808.0 && d < 9223372036854775808.0; }

}  // namespace

simdjson::error_code parse(simdjson::dom::parser& parser, std::string_view text, element& out) {
    // The last argument lets simdjson copy the text into a padded buffer, because it reads in
    // blocks that may run past the end of the input.
    auto err = parser.parse(text.data(), text.size(), true).get(out);
    if (err == simdjson::NUMBER_ERROR) {
        std::string widened = widenBigIntegers(text);
        // The result of this second try is final: a text that also holds 1e400 is still refused,
        // because widening leaves that literal alone.
        return parser.parse(widened.data(), widened.size(), true).get(out);
    }
    return err;
}

simdjson::error_code parseClamped(simdjson::dom::parser& parser, std::string_view text, element& out) {
    auto err = parser.parse(text.data(), text.size(), true).get(out);
    if (err == simdjson::NUMBER_ERROR) {
        // clampNumber widens integers too, so one rewrite covers both kinds of oversized number.
        std::string clamped = rewriteNumbers(text, clampNumber);
        return parser.parse(clamped.data(), clamped.size(), true).get(out);
    }
    return err;
}

simdjson::error_code parseOutside(simdjson::dom::parser& parser, std::string_view text, element& out) {
    auto err = parse(parser, text, out);
    // Other errors, such as a missing brace, return at once, since mending strings cannot cure
    // them. The mended text goes through parse again, so its oversized integers are still widened.
    if (err != simdjson::STRING_ERROR && err != simdjson::UTF8_ERROR) return err;
    std::string mended = replaceBrokenText(text);
    return parse(parser, mended, out);
}

simdjson::error_code parseOutsideClamped(simdjson::dom::parser& parser, std::string_view text, element& out) {
    auto err = parseOutside(parser, text, out);
    if (err != simdjson::NUMBER_ERROR) return err;
    // Clamping starts from the original text, as the mended copy is gone by now. parseOutside
    // therefore mends the strings once more if they need it.
    const std::string clamped = rewriteNumbers(text, clampNumber);
    return parseOutside(parser, clamped, out);
}

// A value that is not an object, an absent key and a null all give nullopt, so the getters built
// on this need to check only the type of what they find.
std::optional<element> get(element value, std::string_view key) {
    object obj;
    if (value.get_object().get(obj)) return std::nullopt;
    element e;
    if (obj.at_key(key).get(e)) return std::nullopt;
    if (e.is_null()) return std::nullopt;
    return e;
}

std::optional<std::string_view> getString(element value, std::string_view key) {
    auto e = get(value, key);
    if (!e) return std::nullopt;
    std::string_view s;
    if (e->get_string().get(s)) return std::nullopt;
    return s;
}

// simdjson uses UINT64 for integers above INT64_MAX and INT64 for the rest, so both count as
// numbers. Beyond 2^53 the conversion to double may round.
std::optional<double> asNumber(element value) {
    switch (value.type()) {
        case simdjson::dom::element_type::DOUBLE: return double(value);
        case simdjson::dom::element_type::INT64: return static_cast<double>(int64_t(value));
        case simdjson::dom::element_type::UINT64: return static_cast<double>(uint64_t(value));
        default: return std::nullopt;
    }
}

std::optional<double> getNumber(element value, std::string_view key) {
    auto e = get(value, key);
    if (!e) return std::nullopt;
    return asNumber(*e);
}

std::optional<std::int64_t> getInt(element value, std::string_view key) {
    auto e = get(value, key);
    if (!e) return std::nullopt;
    switch (e->type()) {
        case simdjson::dom::element_type::INT64: return int64_t(*e);
        case simdjson::dom::element_type::UINT64: {
            uint64_t u = uint64_t(*e);
            // From 9223372036854775808 on there is no int64 form; the value counts as missing
            // instead of turning negative.
            if (u > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
            return static_cast<std::int64_t>(u);
        }
        case simdjson::dom::element_type::DOUBLE: {
            double d = double(*e);
            // The range test must come first, because the cast is undefined outside it. Its upper
            // bound is exclusive, as INT64_MAX itself has no exact double. The round trip then
            // accepts 3.0 and 1e3 as 3 and 1000 and refuses 3.5.
            if (!fitsInt64(d) || d != static_cast<double>(static_cast<std::int64_t>(d))) return std::nullopt;
            return static_cast<std::int64_t>(d);
        }
        default: return std::nullopt;
    }
}

std::optional<bool> getBool(element value, std::string_view key) {
    auto e = get(value, key);
    if (!e) return std::nullopt;
    bool b;
    if (e->get_bool().get(b)) return std::nullopt;
    return b;
}

std::optional<object> getObject(element value, std::string_view key) {
    auto e = get(value, key);
    if (!e) return std::nullopt;
    object o;
    if (e->get_object().get(o)) return std::nullopt;
    return o;
}

// Unlike the result of getObject, this one can be passed straight back to the lenient getters,
// which take an element.
std::optional<element> getObjectElement(element value, std::string_view key) {
    auto e = get(value, key);
    if (!e || !e->is_object()) return std::nullopt;
    return e;
}

std::optional<array> getArray(element value, std::string_view key) {
    auto e = get(value, key);
    if (!e) return std::nullopt;
    array a;
    if (e->get_array().get(a)) return std::nullopt;
    return a;
}

// ---- strict ----

namespace {

[[noreturn]] void fail(std::string_view what, std::string_view key) {
    throw JsonError(std::string(what) + " \"" + std::string(key) + "\"");
}

// Treats null like a missing key, as get does, but takes an object: a strict caller has settled
// the container's type beforehand.
std::optional<element> lookup(object obj, std::string_view key) {
    element e;
    if (obj.at_key(key).get(e)) return std::nullopt;
    if (e.is_null()) return std::nullopt;
    return e;
}

element required(object obj, std::string_view key) {
    auto e = lookup(obj, key);
    // fail does not return, so the dereference below always finds a value.
    if (!e) fail("missing value for key", key);
    return *e;
}

}  // namespace

object requireObject(element value) {
    object o;
    if (value.get_object().get(o)) throw JsonError("expected an object");
    return o;
}

array requireArray(element value) {
    array a;
    if (value.get_array().get(a)) throw JsonError("expected an array");
    return a;
}

// Returns a copy, unlike the lenient getString, so the text survives the parser's next document.
std::string requireString(element value) {
    std::string_view s;
    if (value.get_string().get(s)) throw JsonError("expected a string");
    return std::string(s);
}

element requireElement(object obj, std::string_view key) { return required(obj, key); }

std::string requireString(object obj, std::string_view key) {
    std::string_view s;
    if (required(obj, key).get_string().get(s)) fail("expected a string for key", key);
    return std::string(s);
}

double requireNumber(object obj, std::string_view key) {
    auto n = asNumber(required(obj, key));
    if (!n) fail("expected a number for key", key);
    return *n;
}

// Accepts the same values as getInt, 5.0 included, but throws where that returns nullopt.
std::int64_t requireInt(object obj, std::string_view key) {
    auto e = required(obj, key);
    if (e.type() == simdjson::dom::element_type::INT64) return int64_t(e);
    if (e.type() == simdjson::dom::element_type::UINT64 && uint64_t(e) <= static_cast<uint64_t>(INT64_MAX))
        return static_cast<std::int64_t>(uint64_t(e));
    if (e.type() == simdjson::dom::element_type::DOUBLE) {
        double d = double(e);
        if (fitsInt64(d) && d == static_cast<double>(static_cast<std::int64_t>(d))) return static_cast<std::int64_t>(d);
    }
    fail("expected an integer for key", key);
}

bool requireBool(object obj, std::string_view key) {
    bool b;
    if (required(obj, key).get_bool().get(b)) fail("expected a Boolean for key", key);
    return b;
}

object requireObject(object obj, std::string_view key) {
    object o;
    if (required(obj, key).get_object().get(o)) fail("expected an object for key", key);
    return o;
}

array requireArray(object obj, std::string_view key) {
    array a;
    if (required(obj, key).get_array().get(a)) fail("expected an array for key", key);
    return a;
}

std::optional<std::string> optionalString(object obj, std::string_view key) {
    auto e = lookup(obj, key);
    if (!e) return std::nullopt;
    std::string_view s;
    if (e->get_string().get(s)) fail("expected a string for key", key);
    return std::string(s);
}

// Absent and null are settled here, which leaves a wrong type as the only reason for requireNumber
// to throw. The optional readers below follow the same pattern.
std::optional<double> optionalNumber(object obj, std::string_view key) {
    if (!lookup(obj, key)) return std::nullopt;
    return requireNumber(obj, key);
}

std::optional<std::int64_t> optionalInt(object obj, std::string_view key) {
    if (!lookup(obj, key)) return std::nullopt;
    return requireInt(obj, key);
}

std::optional<bool> optionalBool(object obj, std::string_view key) {
    if (!lookup(obj, key)) return std::nullopt;
    return requireBool(obj, key);
}

std::optional<array> optionalArray(object obj, std::string_view key) {
    if (!lookup(obj, key)) return std::nullopt;
    return requireArray(obj, key);
}

std::optional<object> optionalObject(object obj, std::string_view key) {
    if (!lookup(obj, key)) return std::nullopt;
    return requireObject(obj, key);
}

}  // namespace brinquell::json
