/*
 * Checks how ImageStore keeps decoded pictures in a folder and which names it accepts back. A name
 * is the first 32 hex digits of the SHA-256 of the Base64 text plus an extension chosen by the
 * media type, so the same text and type lead to the same file. save() compares what already lies
 * under that name and replaces it if it differs, while storedFile() and isStoredName() guard the
 * way back by accepting just this form. Each test works in a temporary folder of its own.
 */
#include <gtest/gtest.h>
#include <simdjson.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "TestSupport.h"
#include "foundation/Crypto.h"
#include "model/ImageStore.h"

using namespace brinquell;
namespace fs = std::filesystem;

namespace {

// Counts every entry directly in the folder, so a leftover temporary file would show up too. The
// iterator throws if the folder does not exist.
std::size_t fileCount(const fs::path& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++n;
    return n;
}

}  // namespace

TEST(ImageStore, NamesByDigestOfTheBase64TextAndWritesOnce) {
    test::TempDir dir;
    // The escape \x89 ends before "P" because that is no hex digit; a letter from A to F there
    // would be read as part of it.
    const std::string bytes = "\x89PNG\r\n\x1a\n-picture-bytes";
    const std::string b64 = base64Encode(bytes);
    auto name = ImageStore::save(b64, std::nullopt, dir.path());
    ASSERT_TRUE(name);
    EXPECT_EQ(*name, sha256Hex(b64).substr(0, 32) + ".png");
    EXPECT_EQ(test::readFile(dir / *name), bytes);

    // The same text again (also as explicit PNG) reuses the file: an atomic write would have
    // put a new inode in place.
    struct stat before {}, after {};
    ASSERT_EQ(::stat((dir / *name).c_str(), &before), 0);
    // A missing type and "image/png" both give ".png", so the two calls arrive at one name.
    EXPECT_EQ(ImageStore::save(b64, "image/png", dir.path()), name);
    ASSERT_EQ(::stat((dir / *name).c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(fileCount(dir.path()), 1u);

    // The same picture with line breaks in its text is another name; the bytes are the same.
    std::string wrapped = b64.substr(0, 8) + "\n" + b64.substr(8);
    auto other = ImageStore::save(wrapped, std::nullopt, dir.path());
    ASSERT_TRUE(other);
    EXPECT_NE(*other, *name);
    EXPECT_EQ(test::readFile(dir / *other), bytes);
}

// The file of a stored name holds that image or it is damage: another image's bytes copied over
// it, or a link in its place (to another image, or out of the folder), is kept aside and the
// image written anew. The other image is never touched, and no link is handed to a reader.
TEST(ImageStore, AnotherImageOrALinkInPlaceOfAStoredImageIsReplaced) {
    test::TempDir dir;
    const fs::path images = dir / "images";
    fs::create_directories(images);
    // All three have the same length. That makes the same-length case below detectable by content
    // alone, while the case with "-und-mehr" also differs in size.
    const std::string mine = "\x89PNG-meins", theirs = "\x89PNG-fremd", same = "\x89PNG-gleic";
    const auto name = *ImageStore::save(base64Encode(mine), std::nullopt, images);
    const auto other = *ImageStore::save(base64Encode(theirs), std::nullopt, images);
    // Holds the same bytes as the stored image, so reading through a link to it would look right;
    // the link itself has to be noticed.
    test::writeFile(dir / "outside.png", mine);
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
        bool storedFileRefused;  // a reader asking for the file gets none
    };
    const std::vector<Case> cases = {
        {"another image copied over it", [&](const fs::path& f) { test::writeFile(f, theirs + "-und-mehr"); }, false},
        {"another image of the same length", [&](const fs::path& f) { test::writeFile(f, same); }, false},
        {"a link to another image", [&](const fs::path& f) { fs::remove(f); fs::create_symlink(images / other, f); }, true},
        {"a link out of the folder", [&](const fs::path& f) { fs::remove(f); fs::create_symlink(dir / "outside.png", f); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = images / name;
        c.damage(file);
        // storedFile does not compare content: a file overwritten with other bytes is still handed
        // out, and just the links are refused. The content is checked by save.
        EXPECT_EQ(!ImageStore::storedFile(images, name), c.storedFileRefused);
        EXPECT_EQ(ImageStore::save(base64Encode(mine), std::nullopt, images), name);
        EXPECT_FALSE(fs::is_symlink(file));
        EXPECT_EQ(test::readFile(file), mine);
        // Had save written through the link instead of replacing it, this file would now hold the
        // bytes of mine.
        EXPECT_EQ(test::readFile(images / other), theirs);
        EXPECT_EQ(test::readFile(dir / "outside.png"), mine);
        EXPECT_TRUE(ImageStore::storedFile(images, name));
        std::size_t aside = 0;
        for (auto& e : fs::directory_iterator(images))
            if (e.path().filename().string().rfind(name + ".unreadable-", 0) == 0) {
                ++aside;
                // The damaged file is removed so that the next case counts from zero again; each
                // case also relies on the save above having restored the image.
                fs::remove(e.path());
            }
        EXPECT_EQ(aside, 1u);
    }
}

TEST(ImageStore, ExtensionFollowsTheMediaTypeExactly) {
    test::TempDir dir;
    // These bytes are no picture of any kind, so the extension can come from the given type alone.
    // The match is case-sensitive, and a type that is not recognised, like a missing one, ends in
    // ".png".
    const std::string b64 = base64Encode("img");
    struct Case { std::optional<std::string_view> type; const char* ext; };
    const Case cases[] = {{"image/jpeg", ".jpg"}, {"image/gif", ".gif"}, {"image/webp", ".webp"},
                          {"image/JPEG", ".png"}, {"image/png", ".png"}, {std::nullopt, ".png"}};
    for (const auto& c : cases) {
        auto name = ImageStore::save(b64, c.type, dir.path());
        ASSERT_TRUE(name);
        EXPECT_TRUE(name->ends_with(c.ext)) << *name;
    }
}

TEST(ImageStore, RefusesEmptyUndecodableAndUnwritable) {
    test::TempDir dir;
    EXPECT_FALSE(ImageStore::save("", std::nullopt, dir.path()));
    // "!" is not in the Base64 alphabet. A failed decode returns no name, and the count below
    // shows that it leaves no file either.
    EXPECT_FALSE(ImageStore::save("!!!", std::nullopt, dir.path()));
    EXPECT_FALSE(ImageStore::save("QUJD=x", std::nullopt, dir.path()));   // data after padding
    EXPECT_EQ(fileCount(dir.path()), 0u);
    // save does not create the folder; a missing one is a plain failure without a name.
    EXPECT_FALSE(ImageStore::save(base64Encode("x"), std::nullopt, dir / "missing"));
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST(ImageStore, SavesImageBlocks) {
    test::TempDir dir;
    simdjson::dom::parser parser;
    // The returned element points into memory owned by parser, and the next parse overwrites it.
    // Each block therefore has to be used up before block() is called again, as e is below.
    auto block = [&](const char* json) {
        simdjson::dom::element e;
        EXPECT_FALSE(parser.parse(std::string_view(json)).get(e));
        return e;
    };
    auto e = block(R"({"type":"image","source":{"type":"base64","media_type":"image/jpeg","data":"QUJD"}})");
    auto name = ImageStore::save(e, dir.path());
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->ends_with(".jpg"));
    EXPECT_EQ(test::readFile(dir / *name), "ABC");
    // Without a folder nothing can be stored, even from a valid block.
    EXPECT_FALSE(ImageStore::save(e, std::nullopt));
    // The data alone is enough: neither "type" nor "media_type" is required. In the three blocks
    // after this one the source is missing, the data is a number, or the source is a string, and
    // each gives no name instead of an exception.
    EXPECT_TRUE(ImageStore::save(block(R"({"source":{"data":"QUJD"}})"), dir.path())->ends_with(".png"));
    EXPECT_FALSE(ImageStore::save(block(R"({"type":"image"})"), dir.path()));
    EXPECT_FALSE(ImageStore::save(block(R"({"source":{"data":5}})"), dir.path()));
    EXPECT_FALSE(ImageStore::save(block(R"({"source":"QUJD"})"), dir.path()));
}

TEST(ImageStore, OnlyTheDigestFormIsAStoredName) {
    // Every name the store itself writes passes.
    for (const char* media : {"image/png", "image/jpeg", "image/gif", "image/webp"}) {
        const std::string name = ImageStore::fileName("QUJD", std::string_view(media));
        EXPECT_TRUE(ImageStore::isStoredName(name)) << name;
    }
    const std::string digest = "0123456789abcdef0123456789abcdef";
    struct Case {
        std::string name;
        bool stored;
    };
    // The whole string has to match, so anything before or after the name fails. One case puts a
    // zero byte after the fourth digit; code that stopped there would see just "0123".
    const Case cases[] = {
        {digest + ".png", true},
        {digest + ".webp", true},
        {"", false},
        {".", false},
        {"..", false},
        {digest, false},                              // no extension
        {digest + ".", false},
        {digest + ".svg", false},                     // not an extension the store writes
        {digest + ".PNG", false},
        {"0123456789ABCDEF0123456789ABCDEF.png", false},   // the store writes lower case
        {digest.substr(1) + ".png", false},           // 31 digits
        {digest + "0.png", false},                    // 33 digits
        {"../" + digest + ".png", false},
        {digest + ".png/..", false},
        {"sub/" + digest + ".png", false},
        {"/etc/passwd", false},
        {"file:///etc/" + digest + ".png", false},
        {"https://example.org/" + digest + ".png", false},
        {digest + ".png?x=1", false},
        {digest + ".png\n", false},
        {std::string(digest + ".png").insert(4, 1, '\0'), false},
        {"0123456789abcdef0123456789abcdeg.png", false},   // not hex
    };
    for (const auto& c : cases) EXPECT_EQ(ImageStore::isStoredName(c.name), c.stored) << c.name;

    test::TempDir dir;
    // The folder is empty here, so a path comes back for a well-formed name even if no such file
    // exists; callers still have to expect that opening it fails.
    EXPECT_EQ(ImageStore::storedFile(dir.path(), digest + ".jpg"), dir.path() / (digest + ".jpg"));
    EXPECT_FALSE(ImageStore::storedFile(dir.path(), "../" + digest + ".jpg"));
}
