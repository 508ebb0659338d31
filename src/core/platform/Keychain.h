#pragma once

#include <optional>
#include <string>
#include <string_view>

// The secret store: generic passwords in the Secret Service (through libsecret), found by the
// attributes "service" and "account". Stateless; every call may come from any thread.
namespace brinquell::Keychain {

// The application's identifier, the service of every item this program writes.
inline constexpr std::string_view appService = "org.brinquell.Brinquell";
// The former application's identifier: its item is read (once, for the take-over), never changed.
inline constexpr std::string_view formerService = "org.talkarchivist.Talkarchivist";
// The account of the Anthropic API key.
inline constexpr std::string_view apiKeyAccount = "anthropic-api-key";

// The item's secret as text; nothing when there is no item, the secret is not UTF-8, the
// store is locked, there is no session bus, the store's library cannot be loaded, or the store
// does not answer within a few seconds.
// Never unlocks (no prompt) and never reports an error.
std::optional<std::string> read(std::string_view account, std::string_view service);

// Why a write did not reach the store.
struct WriteError {
    enum class Kind {
        noSessionBus,  // no session bus to reach a Secret Service on
        noLibrary,     // libsecret cannot be loaded
        refused,       // the store answered with an error (locked, refused, no answer in time)
    };
    Kind kind;
    std::string detail;  // the store's own message, when it gave one
};

// Stores `value` for `account` under appService, replacing an existing item in one step (the old
// item stays when storing fails); an empty value removes the item. Nothing when it worked, else
// why not; the secret never appears in any output.
std::optional<WriteError> write(std::string_view value, std::string_view account);

}  // namespace brinquell::Keychain
