#pragma once

// JSON reading over simdjson's DOM. Include only from .cpp files: the header is heavy.
//
// Two manners of reading:
// - lenient, for outside files (session files, exports, other programs' settings): a value of an
//   unexpected type, null included, counts as missing;
// - strict, for the program's own files: a missing key, a null or a wrong type throws JsonError,
//   which fails the whole document.

#include <simdjson.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace brinquell::json {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::object;

// One parser per thread, reused. Elements it hands out stay valid until the next parse on the
// same thread, so never parse again while elements of an earlier document are still in use.
simdjson::dom::parser& threadParser();

// Parses one document. When simdjson rejects an integer that does not fit 64 bits, such numbers
// are read as doubles instead (the text is retried once with them turned into decimals).
simdjson::error_code parse(simdjson::dom::parser& parser, std::string_view text, element& out);

// Like `parse`, and a number beyond the range of a double is read as the largest finite value of
// its sign (0 when it is too small): for messages whose numbers are echoed, never refused.
simdjson::error_code parseClamped(simdjson::dom::parser& parser, std::string_view text, element& out);

// Parses a document written by another program. Beyond `parse`, a text holding invalid UTF-8 or
// a surrogate escape without its partner (text cut inside an emoji) is read again with each of
// them replaced by U+FFFD, so the record survives with a visible replacement character.
simdjson::error_code parseOutside(simdjson::dom::parser& parser, std::string_view text, element& out);

// Like `parseOutside`, and numbers beyond the range of a double are read as by `parseClamped`:
// for a whole document of another program, where one such number must not cost everything.
simdjson::error_code parseOutsideClamped(simdjson::dom::parser& parser, std::string_view text, element& out);

// Lenient access.
std::optional<element> get(element value, std::string_view key);
std::optional<std::string_view> getString(element value, std::string_view key);
std::optional<double> getNumber(element value, std::string_view key);
std::optional<std::int64_t> getInt(element value, std::string_view key);
std::optional<bool> getBool(element value, std::string_view key);
std::optional<object> getObject(element value, std::string_view key);
std::optional<element> getObjectElement(element value, std::string_view key);   // an object, as element
std::optional<array> getArray(element value, std::string_view key);
std::optional<double> asNumber(element value);

// Strict access. A missing key or a null for a required value throws; optional values read as
// absent when the key is missing or null, and throw on a wrong type.
struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

object requireObject(element value);
array requireArray(element value);
std::string requireString(element value);
std::string requireString(object obj, std::string_view key);
double requireNumber(object obj, std::string_view key);
std::int64_t requireInt(object obj, std::string_view key);
bool requireBool(object obj, std::string_view key);
object requireObject(object obj, std::string_view key);
array requireArray(object obj, std::string_view key);
element requireElement(object obj, std::string_view key);
std::optional<std::string> optionalString(object obj, std::string_view key);
std::optional<double> optionalNumber(object obj, std::string_view key);
std::optional<std::int64_t> optionalInt(object obj, std::string_view key);
std::optional<bool> optionalBool(object obj, std::string_view key);
std::optional<array> optionalArray(object obj, std::string_view key);
std::optional<object> optionalObject(object obj, std::string_view key);

// Parses a whole own document with the thread's parser and decodes it strictly with `from`
// (which may throw JsonError); nothing when either fails, with the reason in `error`.
template <typename F>
auto decodeDocument(std::string_view text, std::string* error, F from) -> std::optional<decltype(from(element{}))> {
    auto& parser = threadParser();
    element root;
    if (auto err = parse(parser, text, root)) {
        if (error) *error = simdjson::error_message(err);
        return std::nullopt;
    }
    try {
        return from(root);
    } catch (const JsonError& e) {
        if (error) *error = e.what();
    } catch (const simdjson::simdjson_error& e) {
        if (error) *error = e.what();
    }
    return std::nullopt;
}

}  // namespace brinquell::json
