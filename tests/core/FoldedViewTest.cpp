// The folded view of raw bytes, with each kernel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EveryScanKernel.h"
#include "foundation/JsonRead.h"
#include "scan/FoldedView.h"

using namespace brinquell;

namespace {

struct Pair {
    const char* query;
    const char* text;
};

class FoldedViewTest : public EveryScanKernel {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Kernels, FoldedViewTest, everyScanKernel(), scanKernelName);

TEST_P(FoldedViewTest, ViewOfCharacters) {
    const Pair cases[] = {
        {"über", "uber"},
        {"Ma\u00DF", "mass"},
        {"a\u0301b", "ab"},             // a combining mark goes
        {"a\U0001F600b", "a b"},        // an emoji becomes a separator
        {"\\u00DCber", "uber"},         // a JSON escape is read
        {"\\\\u00DC", "\\\\u00dc"},     // an escaped backslash is not
        {"\\ud83d\\ude00x", " x"},      // an escaped pair is one character: an emoji
        {"kaja\\ud835\\udc24", "kajak"},  // ... or a letter ("𝐤")
        {"KAJA\\uD835\\uDC24", "kajak"},
        {"\\ud835x", " x"},               // a lone surrogate is U+FFFD, as the reader mends it
        {"\\udc24x", " x"},
        {"\\ud835\\ud835\\udc24", " k"},  // a lone one, then a pair
        {"\\udc24\\ud835", "  "},
        {"\\ud835\\u0041", " a"},        // not followed by a low surrogate
        {"\\ud835\\nx", " \\nx"},
        {"\\ud835\\udc2", " \\udc2"},    // nor by a whole escape
        {"a\xFF" "b", "a b"},           // an invalid byte too
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`@", "abcdefghijklmnopqrstuvwxyz[\\]^_`@"},
        {"@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^_`{|}~0123456789", "@abcdefghijklmnopqrstuvwxyz[]^_`{|}~0123456789"},
    };
    for (const auto& c : cases) EXPECT_EQ(FoldedView::of(c.query), c.text) << c.query;
}

// A JSON string's "\\u" escapes stand for what the reader makes of them: a surrogate pair for
// its character, a surrogate without its partner for U+FFFD. So the view of a string written
// with escapes is the view of the text the reader decodes from it, whatever the escapes hold.
TEST_P(FoldedViewTest, EscapesGiveTheViewOfTheTextTheReaderDecodes) {
    const std::vector<std::string> parts = {
        "k", "A", "z", " ", "\\u006B", "\\u00FC", "\\u00DF", "\\u212A", "\\uFB01", "\\u0301",
        "\\ud835\\udc24",   // "𝐤"
        "\\uD835\\uDC33",   // "𝐳"
        "\\ud83c\\udd30",   // "🄰"
        "\\ud83d\\ude80",   // an emoji
        "\\udbff\\udfff",   // the last code point
        "\\ud800\\udc00",   // the first beyond the basic plane
        "\\ud835", "\\uDBFF", "\\udc24", "\\uDFFF",  // lone halves
        "\\u", "\\n", "\\\\", "\xF0\x9D\x90\xA4", "\xC3\xBC"};
    std::uint32_t seed = 2024;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    simdjson::dom::parser parser;
    int pairs = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string body;
        for (std::size_t k = 0, n = 1 + next() % 12; k < n; ++k) {
            const std::string& part = parts[next() % parts.size()];
            // "\\u" alone must not take the hex digits of what follows.
            if (part == "\\u") body += "\\\\u";
            else body += part;
        }
        const std::string line = "{\"t\":\"" + body + "\"}";
        json::element doc;
        ASSERT_EQ(json::parseOutside(parser, line, doc), simdjson::SUCCESS) << body;
        const std::string decoded(*json::getString(doc, "t"));
        pairs += decoded.find("\xF0") != std::string::npos;
        // Escapes other than "\\u" stand for themselves in the view, so they are compared as
        // written: the decoded "\\n" and "\\\\" are written back.
        std::string rewritten;
        for (char c : decoded) {
            if (c == '\n') rewritten += "\\n";
            else if (c == '\\') rewritten += "\\\\";
            else rewritten += c;
        }
        ASSERT_EQ(FoldedView::of(body), FoldedView::of(rewritten)) << "round " << round << ": " << body;
    }
    EXPECT_GT(pairs, 1000);
}

// The view read a block at a time must equal the view read one character at a time: pieces of
// at most 8 bytes (12 where an escaped pair needs them) never take the copy of whole words or
// blocks, which needs a byte more than its 8 or 16. Texts of escapes, backslash runs, cut
// characters and invalid bytes at every offset against the blocks.
TEST_P(FoldedViewTest, WideReadingGivesTheSameViewAsCharacterByCharacter) {
    auto narrow = [](std::string_view in, bool final, std::size_t& used) {
        std::string out;
        char piece[FoldedView::maxSize(16)];
        used = 0;
        std::size_t want = 8;
        while (used < in.size()) {
            const std::size_t len = std::min(want, in.size() - used);
            const bool last = used + len == in.size();
            auto w = FoldedView::write(in.substr(used, len), final && last, piece);
            out.append(piece, w.written);
            used += w.used;
            if (last && w.used < len) break;  // cut off at the end
            want = w.used == 0 ? want + 4 : 8;
        }
        return out;
    };
    const std::vector<std::string> parts = {"a", "Q", "z", "\\", "\\\\", "\\u", "\\u00e9", "\\u00C4", "\\uD83D",
                                            "\\uDC00", "\\ud835\\udc24", "u", "0", "\\n", "\\\"", "\"", " ", "\xC3\xA4", "\xC3", "\xE2\x82\xAC",
                                            "\xF0\x9F\x9A\x80", "\xFF", "\xEF\xAC\x81", "x\xCC\x81", "Stra\xC3\x9F" "e"};
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        std::size_t length = next() % 90;
        while (text.size() < length) text += parts[next() % parts.size()];
        for (bool final : {true, false}) {
            std::string wide(FoldedView::maxSize(text.size()), '\0');
            auto w = FoldedView::write(text, final, wide.data());
            wide.resize(w.written);
            std::size_t used = 0;
            std::string expected = narrow(text, final, used);
            ASSERT_EQ(wide, expected) << "round " << round << " final " << final << ": " << text;
            ASSERT_EQ(w.used, used) << "round " << round << " final " << final << ": " << text;
        }
    }
}

// The needle search over a view finds the first place, as a plain search does: needles at the
// very start and end, across the 16-byte blocks, overlapping themselves, and candidates that
// share only the first and last byte.
TEST_P(FoldedViewTest, NeedleSearchFindsTheFirstPlace) {
    std::uint32_t seed = 99;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int round = 0; round < 4000; ++round) {
        // A small alphabet, so that near misses are common.
        std::string text(next() % 70, ' ');
        for (char& c : text) c = "abcab x"[next() % 7];
        std::string needle(1 + next() % 6, ' ');
        for (char& c : needle) c = "abc"[next() % 3];
        if (round % 5 == 0 && text.size() >= needle.size()) {
            std::size_t at = next() % (text.size() - needle.size() + 1);
            text.replace(at, needle.size(), needle);
        }
        const char* found = FoldedView::find(text.data(), text.size(), needle);
        std::size_t expected = std::string_view(text).find(needle);
        if (expected == std::string_view::npos) {
            ASSERT_EQ(found, nullptr) << needle << " in " << text;
        } else {
            ASSERT_NE(found, nullptr) << needle << " in " << text;
            ASSERT_EQ(static_cast<std::size_t>(found - text.data()), expected) << needle << " in " << text;
        }
    }
}
