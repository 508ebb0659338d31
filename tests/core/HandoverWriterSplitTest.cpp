/*
 * Pins down how HandoverWriter::split turns text into ordered parts. Text that fits the size comes
 * back whole; otherwise paragraphs are packed together while they fit, each followed by a blank
 * line, and one that is too long is cut into slices that get none. A table covers small edge
 * cases, and two further tests check that characters are counted and that real sizes lose no text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "claude/HandoverWriter.h"

namespace brinquell {
namespace {

struct SplitCase {
    const char* name;
    std::string text;
    std::size_t size;
    std::vector<std::string> parts;
};

std::string rep(char c, std::size_t n) { return std::string(n, c); }

TEST(HandoverWriterSplit, Table) {
    // With size 5, "a\n\nb\n\nccccc" first packs "a\n\nb" (4 characters); "ccccc" no longer fits,
    // so a new part starts. The blank line put after a part may go over the size, which is why
    // "aaaaa\n\n" has 7.
    const std::vector<SplitCase> cases = {
        {"empty text gives one empty part", "", 5, {""}},
        {"text of exactly the size stays whole", "abc", 3, {"abc"}},
        {"short text with blank lines stays whole", "a\n\nb", 10, {"a\n\nb"}},
        {"two small paragraphs each end with a blank line", "aa\n\nbb", 5, {"aa\n\n", "bb\n\n"}},
        {"separator is not counted against the size", "aaaaa\n\nb", 5, {"aaaaa\n\n", "b\n\n"}},
        {"paragraphs packed together while they fit", "a\n\nb\n\nccccc", 5,
         {"a\n\nb\n\n", "ccccc\n\n"}},
        {"long paragraph cut into slices", rep('x', 10), 4, {"xxxx", "xxxx", "xx"}},
        {"slices are never joined with the next paragraph", "aa\n\n" + rep('y', 8) + "\n\nz", 4,
         {"aa\n\n", "yyyy", "yyyy", "z\n\n"}},
        {"four line breaks give an empty paragraph", "aaa\n\n\n\nbbb", 5,
         {"aaa\n\n\n\n", "bbb\n\n"}},
        {"three line breaks start the next paragraph with one", "aaa\n\n\nbbb", 5,
         {"aaa\n\n", "\nbbb\n\n"}},
        {"last slice keeps the rest", rep('q', 9) + "\n\nr", 4, {"qqqq", "qqqq", "q", "r\n\n"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HandoverWriter::split(c.text, c.size), c.parts) << c.name;
    }
}

TEST(HandoverWriterSplit, CountsCharactersNotBytes) {
    // "ä" is two bytes, "👍🏽" one character of eight bytes: both count once.
    const std::string a = "ää";
    const std::string thumbs = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";
    // Two letters, two line breaks and two letters make 6 characters in 10 bytes, so size 6 keeps
    // the text whole and size 5 splits it.
    EXPECT_EQ(HandoverWriter::split(a + "\n\n" + a, 6), std::vector<std::string>{a + "\n\n" + a});
    EXPECT_EQ(HandoverWriter::split(a + "\n\n" + a, 5),
              (std::vector<std::string>{a + "\n\n", a + "\n\n"}));
    const std::string five = thumbs + thumbs + thumbs + thumbs + thumbs;
    EXPECT_EQ(HandoverWriter::split(five, 2),
              (std::vector<std::string>{thumbs + thumbs, thumbs + thumbs, thumbs}));
}

TEST(HandoverWriterSplit, RealSizes) {
    // One paragraph of 450001 characters: a full slice and one character.
    auto parts = HandoverWriter::split(rep('a', 450001), HandoverWriter::partSize);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].size(), 450000u);
    EXPECT_EQ(parts[1], "a");
    EXPECT_EQ(HandoverWriter::split(rep('a', 450000), HandoverWriter::partSize).size(), 1u);

    // Many paragraphs: every part holds at most size + 2 characters, and nothing is lost.
    std::string text;
    for (int i = 0; i < 3000; ++i) text += rep(static_cast<char>('a' + i % 26), 300) + "\n\n";
    parts = HandoverWriter::split(text, 100000);
    std::string joined;
    for (const auto& p : parts) {
        // These letters are ASCII, so the byte count equals the character count; the 2 extra are
        // the closing blank line.
        EXPECT_LE(p.size(), 100002u);
        joined += p;
    }
    EXPECT_EQ(joined, text + "\n\n");  // the final empty paragraph is packed too
}

}  // namespace
}  // namespace brinquell
