#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <cstdlib>
#include <string>

#include "FakeClaude.h"
#include "TestSupport.h"
#include "claude/ClaudeSettings.h"
#include "platform/Keychain.h"
#include "platform/SettingsFile.h"

namespace brinquell {
namespace {

const std::string account(Keychain::apiKeyAccount);
const std::string app(Keychain::appService);
const std::string former(Keychain::formerService);

bool inSession(const char* kind) {
    const char* s = std::getenv("BRINQUELL_KEYRING_SESSION");
    return s && std::string(s) == kind;
}

// The items of a service, counted through the store's own command-line tool.
int itemCount(const std::string& service) {
    auto r = test::runProcess({"/usr/bin/secret-tool", "search", "--all", "service", service, "account", account});
    int count = 0;
    size_t pos = 0;
    while (pos < r.out.size()) {
        size_t end = r.out.find('\n', pos);
        if (end == std::string::npos) end = r.out.size();
        if (r.out.compare(pos, 2, "[/") == 0) ++count;
        pos = end + 1;
    }
    return count;
}

void storeWithTool(const std::string& service, const std::string& value) {
    auto r = test::runProcess({"/usr/bin/secret-tool", "store", "--label=alt", "service", service, "account", account},
                              {}, value);
    ASSERT_EQ(r.status, 0) << r.err;
}

TEST(KeychainNoBus, ReadsNothingWithoutAReachableSessionBus) {
    test::TempDir runtime;
    for (const char* address : {"", "unix:path=/nonexistent/brinquell-bus"}) {
        SCOPED_TRACE(address);
        test::ScopedEnv env({{"DBUS_SESSION_BUS_ADDRESS", *address ? std::optional<std::string>(address) : std::nullopt},
                             {"XDG_RUNTIME_DIR", runtime.path().string()},
                             {"DISPLAY", std::nullopt}});
        EXPECT_EQ(Keychain::read(account, app), std::nullopt);
        // Changes nothing and says why: no bus, named or found.
        auto failure = Keychain::write("sk-nirgends", account);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->kind, Keychain::WriteError::Kind::noSessionBus);
        EXPECT_EQ(ClaudeSettings::storedAPIKey(), std::nullopt);
    }
}

// What the store's errors are taken for: the common outcomes by their GLib domain and code,
// everything else as a failure that keeps the store's own words.
TEST(KeychainErrors, TheCommonOutcomesAreKnownByDomainAndCode) {
    using Kind = Keychain::WriteError::Kind;
    const struct {
        const char* domain;
        int code;
        Kind kind;
    } cases[] = {
        {"g-io-error-quark", G_IO_ERROR_CANCELLED, Kind::cancelled},
        {"g-io-error-quark", G_IO_ERROR_TIMED_OUT, Kind::timedOut},
        {"g-io-error-quark", G_IO_ERROR_PERMISSION_DENIED, Kind::refused},
        {"g-io-error-quark", G_IO_ERROR_NOT_FOUND, Kind::other},
        {"secret-error", SECRET_ERROR_IS_LOCKED, Kind::locked},
        {"secret-error", SECRET_ERROR_NO_SUCH_OBJECT, Kind::other},
        {"g-dbus-error-quark", G_DBUS_ERROR_SERVICE_UNKNOWN, Kind::noService},
        {"g-dbus-error-quark", G_DBUS_ERROR_NAME_HAS_NO_OWNER, Kind::noService},
        {"g-dbus-error-quark", G_DBUS_ERROR_SPAWN_CHILD_EXITED, Kind::noService},
        {"g-dbus-error-quark", G_DBUS_ERROR_ACCESS_DENIED, Kind::refused},
        {"g-dbus-error-quark", G_DBUS_ERROR_NOT_SUPPORTED, Kind::refused},
        {"g-dbus-error-quark", G_DBUS_ERROR_NO_REPLY, Kind::timedOut},
        {"g-dbus-error-quark", G_DBUS_ERROR_UNKNOWN_METHOD, Kind::other},
        // The same code in another domain means something else.
        {"g-key-file-error-quark", G_DBUS_ERROR_ACCESS_DENIED, Kind::other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.domain) + " " + std::to_string(c.code));
        EXPECT_EQ(Keychain::classify(c.domain, c.code), c.kind);
    }
    // The domains' names are GLib's own.
    EXPECT_STREQ(g_quark_to_string(G_IO_ERROR), "g-io-error-quark");
    EXPECT_STREQ(g_quark_to_string(G_DBUS_ERROR), "g-dbus-error-quark");
    EXPECT_STREQ(g_quark_to_string(SECRET_ERROR), "secret-error");
}

class KeychainSession : public ::testing::Test {
protected:
    void SetUp() override {
        if (!inSession("unlocked")) GTEST_SKIP() << "runs inside keychain-session.sh (ctest KeychainSecretService)";
        Keychain::write("", account);
        test::runProcess({"/usr/bin/secret-tool", "clear", "service", former, "account", account});
    }
};

TEST_F(KeychainSession, WriteReadOverwriteAndRemove) {
    EXPECT_EQ(Keychain::read(account, app), std::nullopt);
    EXPECT_EQ(Keychain::write("sk-ant-eins", account), std::nullopt);
    EXPECT_EQ(Keychain::read(account, app), "sk-ant-eins");
    Keychain::write("sk-ant-zwei ünïcödé", account);
    EXPECT_EQ(Keychain::read(account, app), "sk-ant-zwei ünïcödé");
    EXPECT_EQ(itemCount(app), 1) << "overwriting must replace the item, not add a second";
    EXPECT_EQ(Keychain::read(account, former), std::nullopt);
    EXPECT_EQ(Keychain::read("anderes-konto", app), std::nullopt);

    Keychain::write("", account);
    EXPECT_EQ(Keychain::read(account, app), std::nullopt);
    EXPECT_EQ(itemCount(app), 0);
}

TEST_F(KeychainSession, TheFormerApplicationsKeyIsTakenOverOnceAndKept) {
    storeWithTool(former, "sk-ant-alt");
    EXPECT_EQ(Keychain::read(account, app), std::nullopt);
    EXPECT_EQ(ClaudeSettings::storedAPIKey(), "sk-ant-alt");
    EXPECT_EQ(Keychain::read(account, app), "sk-ant-alt");
    EXPECT_EQ(Keychain::read(account, former), "sk-ant-alt") << "the former item must stay";

    // From now on the own item wins; an own key written later is not replaced by the former one.
    Keychain::write("sk-ant-neu", account);
    EXPECT_EQ(ClaudeSettings::storedAPIKey(), "sk-ant-neu");
    EXPECT_EQ(Keychain::read(account, former), "sk-ant-alt");

    // Removing the own key lets the former one be copied again.
    Keychain::write("", account);
    EXPECT_EQ(ClaudeSettings::storedAPIKey(), "sk-ant-alt");
}

TEST_F(KeychainSession, TheSnapshotReadsTheKeyAsAsked) {
    Keychain::write("sk-ant-snap", account);
    auto& settings = SettingsFile::standard();
    ASSERT_TRUE(settings.setString("aiBackend", "cli"));
    EXPECT_EQ(ClaudeSettings::current().apiKey, "sk-ant-snap");
    EXPECT_EQ(ClaudeSettings::current(ClaudeSettings::KeyLookup::onlyForAPI).apiKey, std::nullopt);
    ASSERT_TRUE(settings.setString("aiBackend", "api"));
    EXPECT_EQ(ClaudeSettings::current(ClaudeSettings::KeyLookup::onlyForAPI).apiKey, "sk-ant-snap");
    settings.remove("aiBackend");
}

TEST(KeychainLocked, ALockedStoreReadsAsNoKeyWithoutHanging) {
    if (!inSession("locked")) GTEST_SKIP() << "runs inside keychain-session.sh (ctest KeychainSecretService)";
    EXPECT_EQ(Keychain::read(account, app), std::nullopt);
    // Cannot be stored; must come back all the same, and say so. The keyring's prompt to
    // unlock cannot be shown without a display: it ends as dismissed.
    auto failure = Keychain::write("sk-ant-gesperrt", account);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind, Keychain::WriteError::Kind::cancelled);
    EXPECT_EQ(Keychain::read(account, app), std::nullopt);
    EXPECT_EQ(ClaudeSettings::current().apiKey, std::nullopt);
}

}  // namespace
}  // namespace brinquell
