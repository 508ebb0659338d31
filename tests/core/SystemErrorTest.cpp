/*
 * Checks how SystemError puts failures into words for the reader. describe() turns a code into a
 * German sentence or falls back on the system's text, and message() does the same for an
 * exception, with the path in front if it has one. The sentences pass through the translation
 * hook, which is shared by the whole process, so the fixture clears it after each test.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "foundation/Localization.h"
#include "foundation/SystemError.h"

using namespace brinquell;

namespace {

// One error code with its sentence before and after the marking hook; two codes may share a
// sentence, as ENOSPC and EDQUOT do.
struct Cause {
    int code;
    const char* german;
    const char* english;   // what the catalogue-free stand-in below gives
};

// The common causes in our own words in both languages; the rest in the system's words.
const Cause kCauses[] = {
    {ENOSPC, "Auf dem Datenträger ist kein Platz mehr frei.", "EN:Auf dem Datenträger ist kein Platz mehr frei."},
    {EDQUOT, "Auf dem Datenträger ist kein Platz mehr frei.", "EN:Auf dem Datenträger ist kein Platz mehr frei."},
    {EACCES, "Dafür fehlt die Berechtigung.", "EN:Dafür fehlt die Berechtigung."},
    {EPERM, "Dafür fehlt die Berechtigung.", "EN:Dafür fehlt die Berechtigung."},
    {EROFS, "Der Datenträger ist schreibgeschützt.", "EN:Der Datenträger ist schreibgeschützt."},
    {ENOENT, "Die Datei oder der Ordner existiert nicht.", "EN:Die Datei oder der Ordner existiert nicht."},
    {EEXIST, "Die Datei existiert bereits.", "EN:Die Datei existiert bereits."},
    {EISDIR, "Das ist ein Ordner, keine Datei.", "EN:Das ist ein Ordner, keine Datei."},
    {EMFILE, "Zu viele Dateien sind geöffnet.", "EN:Zu viele Dateien sind geöffnet."},
    {ENFILE, "Zu viele Dateien sind geöffnet.", "EN:Zu viele Dateien sind geöffnet."},
};

class SystemErrorTest : public ::testing::Test {
protected:
    // Without this, the marking hook would stay set and later tests would read "EN:" in front of
    // their texts.
    void TearDown() override { l10n::setTranslator({}); }
    // Marks every text that went through the hook, with the context it named.
    static void translateMarked() {
        // A text with another context comes back unmarked, so "EN:" proves both that the hook was
        // asked and that the context was right.
        l10n::setTranslator([](const char* context, const std::string& german) {
            return std::string(context) == "brinquell::SystemError" ? "EN:" + german : german;
        });
    }
};

}  // namespace

TEST_F(SystemErrorTest, CommonCausesInOurWordsTheRestInTheSystems) {
    // No hook is set yet, so the German sentence itself is expected, from a plain code and from an
    // error_code alike.
    for (const auto& cause : kCauses) {
        EXPECT_EQ(SystemError::describe(cause.code), cause.german) << cause.code;
        EXPECT_EQ(SystemError::describe(std::error_code(cause.code, std::generic_category())), cause.german);
    }
    translateMarked();
    for (const auto& cause : kCauses) EXPECT_EQ(SystemError::describe(cause.code), cause.english) << cause.code;
    // Anything else keeps the system's own text, untouched by the hook.
    EXPECT_EQ(SystemError::describe(EIO), std::generic_category().message(EIO));
    EXPECT_EQ(SystemError::describe(EXDEV), std::generic_category().message(EXDEV));
}

TEST_F(SystemErrorTest, ExceptionsBecomeTheirPathAndCause) {
    translateMarked();
    const std::filesystem::filesystem_error files("open", "/tmp/export.zip",
                                                  std::error_code(EACCES, std::generic_category()));
    // Only the path and the cause are used; the "open" given to the exception does not appear.
    EXPECT_EQ(SystemError::message(files), "/tmp/export.zip: EN:Dafür fehlt die Berechtigung.");
    const std::system_error system(ENOSPC, std::generic_category(), "write");
    // No path here, so the cause stands alone, without "write".
    EXPECT_EQ(SystemError::message(system), "EN:Auf dem Datenträger ist kein Platz mehr frei.");
    const std::runtime_error own("Claude hat keinen Text geliefert.");
    // An exception without a code keeps its own text, and the active hook leaves it unmarked.
    EXPECT_EQ(SystemError::message(own), "Claude hat keinen Text geliefert.");
}
