#include "platform/Keychain.h"

#include <libsecret/secret.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include "foundation/LazyLibrary.h"

namespace brinquell::Keychain {

namespace {

// libsecret (and with it GLib's object system and D-Bus) is opened on first use: only runs that
// read or store the API key need it.
#define BRINQUELL_SECRET_FUNCTIONS(X) \
    X(g_cancellable_cancel) X(g_cancellable_new) X(g_clear_error) \
    X(g_hash_table_insert) X(g_hash_table_new) X(g_hash_table_unref) \
    X(g_list_free_full) X(g_object_unref) X(g_str_hash) \
    X(g_str_equal) X(g_utf8_validate) X(secret_item_get_secret) \
    X(secret_password_clear_sync) X(secret_password_store_sync) X(secret_service_get_sync) \
    X(secret_service_search_sync) X(secret_value_get) X(secret_value_unref)
BRINQUELL_LAZY_FUNCTIONS(SecretFunctions, BRINQUELL_SECRET_FUNCTIONS)

const SecretFunctions* secretFunctions() { return lazyFunctions<SecretFunctions>("libsecret-1.so.0"); }

// The store may hang (a daemon that is started on demand and waits for a prompt, a bus that
// does not answer): every call gives up after this long.
constexpr auto storeTimeout = std::chrono::seconds(5);

const SecretSchema* schema() {
    static const SecretSchema generic = {
        "org.freedesktop.Secret.Generic",
        SECRET_SCHEMA_DONT_MATCH_NAME,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &generic;
}

// Without a session bus libsecret would try to launch one (which can block or spawn a daemon
// for a terminal or an MCP client): treat that as no store at all.
bool hasSessionBus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat st {};
    std::string socket = std::string(runtime) + "/bus";
    return ::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// Runs `body` with a cancellable that fires after storeTimeout.
void withTimeout(const SecretFunctions* api, const std::function<void(GCancellable*)>& body) {
    GCancellable* cancellable = api->g_cancellable_new();
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!cv.wait_for(lock, storeTimeout, [&] { return done; })) api->g_cancellable_cancel(cancellable);
    });
    body(cancellable);
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    cv.notify_all();
    watchdog.join();
    api->g_object_unref(cancellable);
}

}  // namespace

std::optional<std::string> read(std::string_view account, std::string_view service) {
    if (!hasSessionBus()) return std::nullopt;
    const SecretFunctions* api = secretFunctions();
    if (!api) return std::nullopt;
    std::optional<std::string> found;
    const std::string accountText(account), serviceText(service);
    withTimeout(api, [&](GCancellable* cancellable) {
        GError* error = nullptr;
        SecretService* secretService = api->secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, cancellable, &error);
        if (!secretService) {
            api->g_clear_error(&error);
            return;
        }
        GHashTable* attributes = api->g_hash_table_new(api->g_str_hash, api->g_str_equal);
        api->g_hash_table_insert(attributes, const_cast<char*>("service"), const_cast<char*>(serviceText.c_str()));
        api->g_hash_table_insert(attributes, const_cast<char*>("account"), const_cast<char*>(accountText.c_str()));
        // No SECRET_SEARCH_UNLOCK: a locked store reads as "no key" instead of raising a prompt.
        GList* items = api->secret_service_search_sync(secretService, schema(), attributes,
                                                  static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS),
                                                  cancellable, &error);
        api->g_clear_error(&error);
        for (GList* l = items; l && !found; l = l->next) {
            SecretValue* value = api->secret_item_get_secret(static_cast<SecretItem*>(l->data));
            if (!value) continue;
            gsize length = 0;
            const gchar* bytes = api->secret_value_get(value, &length);
            if (bytes && api->g_utf8_validate(bytes, static_cast<gssize>(length), nullptr))
                found = std::string(bytes, length);
            api->secret_value_unref(value);
        }
        api->g_list_free_full(items, api->g_object_unref);
        api->g_hash_table_unref(attributes);
        api->g_object_unref(secretService);
    });
    return found;
}

std::optional<WriteError> write(std::string_view value, std::string_view account) {
    if (!hasSessionBus()) return WriteError{WriteError::Kind::noSessionBus, {}};
    const SecretFunctions* api = secretFunctions();
    if (!api) return WriteError{WriteError::Kind::noLibrary, {}};
    const std::string accountText(account), serviceText(appService);
    const std::string valueText(value);
    std::optional<WriteError> failure;
    withTimeout(api, [&](GCancellable* cancellable) {
        GError* error = nullptr;
        gboolean ok = FALSE;
        if (valueText.empty()) {
            // False without an error only means there was no item: nothing to remove is no failure.
            api->secret_password_clear_sync(schema(), cancellable, &error, "service", serviceText.c_str(), "account",
                                       accountText.c_str(), nullptr);
            ok = error == nullptr;
        } else {
            // Replaces an item with the same attributes in one step; when it fails the old one stays.
            const std::string label = "Brinquell: " + accountText;
            ok = api->secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), valueText.c_str(),
                                            cancellable, &error, "service", serviceText.c_str(), "account",
                                            accountText.c_str(), nullptr);
        }
        if (!ok || error) failure = WriteError{WriteError::Kind::refused, error && error->message ? error->message : ""};
        api->g_clear_error(&error);
    });
    return failure;
}

}  // namespace brinquell::Keychain
