#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/ThreadPool.h"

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
        noService,     // no Secret Service runs on the session bus
        cancelled,     // the user dismissed the keyring's prompt
        locked,        // the keyring stays locked
        refused,       // the service refused the request (access denied, not supported)
        timedOut,      // the service did not answer in time
        other,         // anything else: `detail` says what
    };
    Kind kind;
    std::string detail;  // the store's own message, when it gave one
    bool operator==(const WriteError&) const = default;
};

// The kind of a failure the store reported as a GLib error: the name of its domain (as GLib
// names it, for example "g-dbus-error-quark") and its code in that domain.
WriteError::Kind classify(std::string_view domain, int code);

// Stores `value` for `account` under appService, replacing an existing item in one step (the old
// item stays when storing fails); an empty value removes the item. A locked keyring is unlocked
// first, and a missing default keyring made, through the service's own prompt, which waits for
// the user for up to a few minutes or until `stop` is cancelled; a prompt the user dismisses is
// `cancelled`. Nothing when it worked, else why not; the secret never appears in
// any output.
std::optional<WriteError> write(std::string_view value, std::string_view account, const CancelToken& stop = {});

}  // namespace brinquell::Keychain
