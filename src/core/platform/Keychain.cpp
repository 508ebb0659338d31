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
#include "foundation/Localization.h"

namespace brinquell::Keychain {

namespace {

// libsecret (and with it GLib's object system and D-Bus) is opened on first use: only runs that
// read or store the API key need it.
// clang-format off
#define BRINQUELL_SECRET_FUNCTIONS(X) \
    X(g_bus_get_sync) X(g_cancellable_cancel) X(g_cancellable_new) X(g_clear_error) \
    X(g_dbus_connection_call_sync) X(g_dbus_connection_set_exit_on_close) X(g_dbus_connection_signal_subscribe) \
    X(g_dbus_connection_signal_unsubscribe) X(g_dbus_error_get_remote_error) X(g_dbus_error_strip_remote_error) \
    X(g_free) X(g_hash_table_insert) X(g_hash_table_new) X(g_hash_table_unref) \
    X(g_list_free_full) X(g_main_context_iteration) X(g_main_context_new) \
    X(g_main_context_pop_thread_default) X(g_main_context_push_thread_default) X(g_main_context_unref) \
    X(g_object_unref) X(g_quark_to_string) X(g_source_attach) X(g_source_destroy) \
    X(g_source_set_callback) X(g_source_unref) X(g_str_hash) X(g_str_equal) \
    X(g_timeout_source_new) X(g_utf8_validate) X(g_variant_get) X(g_variant_get_type_string) \
    X(g_variant_new) X(g_variant_new_parsed) X(g_variant_unref) X(secret_item_get_secret) \
    X(secret_password_clear_sync) X(secret_password_store_sync) X(secret_service_get_sync) \
    X(secret_service_search_sync) X(secret_value_get) X(secret_value_unref)
// clang-format on
BRINQUELL_LAZY_FUNCTIONS(SecretFunctions, BRINQUELL_SECRET_FUNCTIONS)

const SecretFunctions* secretFunctions() { return lazyFunctions<SecretFunctions>("libsecret-1.so.0"); }

// The store may hang (a daemon that is started on demand and waits for a prompt, a bus that
// does not answer): every call gives up after this long.
constexpr auto storeTimeout = std::chrono::seconds(5);
// A prompt waits for a person, who may need a while to find and type the keyring's password.
constexpr auto promptTimeout = std::chrono::minutes(3);
// How often a prompt's wait looks at the clock and the stop request.
constexpr unsigned promptTickMs = 100;

constexpr const char* secretsName = "org.freedesktop.secrets";
constexpr const char* secretsPath = "/org/freedesktop/secrets";
constexpr const char* serviceInterface = "org.freedesktop.Secret.Service";
constexpr const char* promptInterface = "org.freedesktop.Secret.Prompt";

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

// The session bus that libsecret talks over, or nothing when the address names no bus. A bus
// that goes away must not end the program, as GLib's shared connection would otherwise make it.
GDBusConnection* sessionBus(const SecretFunctions* api) {
    GDBusConnection* bus = api->g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus) api->g_dbus_connection_set_exit_on_close(bus, FALSE);
    return bus;
}

// Runs `body` with a cancellable that fires after storeTimeout; true when it fired.
bool withTimeout(const SecretFunctions* api, const std::function<void(GCancellable*)>& body) {
    GCancellable* cancellable = api->g_cancellable_new();
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    bool fired = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!cv.wait_for(lock, storeTimeout, [&] { return done; })) {
            fired = true;
            api->g_cancellable_cancel(cancellable);
        }
    });
    // The watchdog uses this frame: it is ended and joined before the frame goes, also when
    // `body` throws.
    auto finish = [&] {
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        cv.notify_all();
        watchdog.join();
        api->g_object_unref(cancellable);
    };
    try {
        body(cancellable);
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return fired;
}

// The failure a GLib error stands for, with the service's message freed of D-Bus's prefix.
WriteError failureOf(const SecretFunctions* api, GError* error) {
    const char* domain = api->g_quark_to_string(error->domain);
    api->g_dbus_error_strip_remote_error(error);
    return WriteError{classify(domain ? domain : "", error->code), error->message ? error->message : ""};
}

// One call to the Secret Service, answered within storeTimeout; the reply when it has the type
// `replyType`, else nothing (with the error in `error` when there was one).
GVariant* callService(const SecretFunctions* api, GDBusConnection* bus, const char* path, const char* interface,
                      const char* method, GVariant* arguments, std::string_view replyType, GError** error) {
    GVariant* reply = api->g_dbus_connection_call_sync(
        bus, secretsName, path, interface, method, arguments, nullptr, G_DBUS_CALL_FLAGS_NONE,
        int(std::chrono::milliseconds(storeTimeout).count()), nullptr, error);
    if (reply && replyType != api->g_variant_get_type_string(reply)) {
        api->g_variant_unref(reply);
        return nullptr;
    }
    return reply;
}

// How a prompt ended, as its "Completed" signal tells it.
struct PromptEnd {
    bool completed = false;
    bool dismissed = false;
};

void promptCompleted(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                     gpointer data) {
    auto* end = static_cast<PromptEnd*>(data);
    const SecretFunctions* api = secretFunctions();
    end->completed = true;
    if (std::string_view(api->g_variant_get_type_string(parameters)) != "(bv)") return;
    gboolean dismissed = FALSE;
    GVariant* result = nullptr;
    api->g_variant_get(parameters, "(bv)", &dismissed, &result);
    if (result) api->g_variant_unref(result);
    end->dismissed = dismissed;
}

// Shows the service's prompt at `prompt` and waits for the user to answer it (or for the time
// limit, or for `stop`). libsecret is not asked to do this: it never returns when a dismissed
// prompt's result is not of the type it expects, which is how some keyrings send it.
std::optional<WriteError> runPrompt(const SecretFunctions* api, GDBusConnection* bus, const std::string& prompt,
                                    const CancelToken& stop) {
    GMainContext* context = api->g_main_context_new();
    api->g_main_context_push_thread_default(context);
    PromptEnd end;
    const guint subscription =
        api->g_dbus_connection_signal_subscribe(bus, nullptr, promptInterface, "Completed", prompt.c_str(), nullptr,
                                                G_DBUS_SIGNAL_FLAGS_NONE, promptCompleted, &end, nullptr);
    // Wakes the wait now and then to look at the clock and the stop request.
    GSource* tick = api->g_timeout_source_new(promptTickMs);
    api->g_source_set_callback(tick, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);
    api->g_source_attach(tick, context);

    std::optional<WriteError> failure;
    GError* error = nullptr;
    if (GVariant* shown = callService(api, bus, prompt.c_str(), promptInterface, "Prompt",
                                      api->g_variant_new("(s)", ""), "()", &error)) {
        api->g_variant_unref(shown);
        const auto deadline = std::chrono::steady_clock::now() + promptTimeout;
        while (!end.completed && !stop.isCancelled() && std::chrono::steady_clock::now() < deadline)
            api->g_main_context_iteration(context, TRUE);
        if (!end.completed) {
            // Nobody waits for the answer any more: the prompt goes away.
            if (GVariant* gone =
                    callService(api, bus, prompt.c_str(), promptInterface, "Dismiss", nullptr, "()", nullptr))
                api->g_variant_unref(gone);
            failure = WriteError{stop.isCancelled() ? WriteError::Kind::cancelled : WriteError::Kind::timedOut, {}};
        } else if (end.dismissed) {
            failure = WriteError{WriteError::Kind::cancelled, {}};
        }
    } else {
        failure = error ? failureOf(api, error) : WriteError{WriteError::Kind::other, {}};
        api->g_clear_error(&error);
    }
    api->g_dbus_connection_signal_unsubscribe(bus, subscription);
    api->g_source_destroy(tick);
    api->g_source_unref(tick);
    api->g_main_context_pop_thread_default(context);
    api->g_main_context_unref(context);
    return failure;
}

// The D-Bus name of the error the service answered with ("org.freedesktop.DBus.Error.Failed"),
// empty when it came from elsewhere.
std::string remoteErrorName(const SecretFunctions* api, const GError* error) {
    gchar* name = api->g_dbus_error_get_remote_error(error);
    std::string text = name ? name : "";
    api->g_free(name);
    return text;
}

// The path of the default collection: empty when there is none, nothing when that could not be
// found out. A service may keep the alias pointing at a keyring that does not exist yet (as
// gnome-keyring does for "login" before its first use); that counts as none.
std::optional<std::string> defaultCollection(const SecretFunctions* api, GDBusConnection* bus, bool* locked) {
    GVariant* alias = callService(api, bus, secretsPath, serviceInterface, "ReadAlias",
                                  api->g_variant_new("(s)", "default"), "(o)", nullptr);
    if (!alias) return std::nullopt;
    const char* path = nullptr;
    api->g_variant_get(alias, "(&o)", &path);
    const std::string collection = path && std::string_view(path) != "/" ? path : "";
    api->g_variant_unref(alias);
    if (collection.empty()) return collection;

    GError* error = nullptr;
    GVariant* property = callService(api, bus, collection.c_str(), "org.freedesktop.DBus.Properties", "Get",
                                     api->g_variant_new("(ss)", "org.freedesktop.Secret.Collection", "Locked"), "(v)",
                                     &error);
    if (!property) {
        const std::string name = error ? remoteErrorName(api, error) : "";
        api->g_clear_error(&error);
        if (name == "org.freedesktop.Secret.Error.NoSuchObject" || name == "org.freedesktop.DBus.Error.UnknownObject" ||
            name == "org.freedesktop.DBus.Error.UnknownMethod")
            return std::string();
        return std::nullopt;
    }
    GVariant* value = nullptr;
    api->g_variant_get(property, "(v)", &value);
    gboolean isLocked = FALSE;
    if (value && std::string_view(api->g_variant_get_type_string(value)) == "b")
        api->g_variant_get(value, "b", &isLocked);
    if (value) api->g_variant_unref(value);
    api->g_variant_unref(property);
    *locked = isLocked;
    return collection;
}

// Makes the default collection through the service's prompt, in which the user chooses the new
// keyring's password. A prompt dismissed, or one that ends without a keyring, is the user's
// cancel: the service would otherwise only say that the keyring does not exist.
std::optional<WriteError> createDefaultCollection(const SecretFunctions* api, GDBusConnection* bus,
                                                  const CancelToken& stop) {
    const std::string label = l10n::translate("brinquell::Keychain", "Standard-Schlüsselbund");
    GVariant* created = callService(
        api, bus, secretsPath, serviceInterface, "CreateCollection",
        api->g_variant_new_parsed("({'org.freedesktop.Secret.Collection.Label': <%s>}, 'default')", label.c_str()),
        "(oo)", nullptr);
    // A service that makes no collections: storing says what is wrong.
    if (!created) return std::nullopt;
    const char* prompt = nullptr;
    api->g_variant_get(created, "(&o&o)", nullptr, &prompt);
    const std::string promptPath = prompt ? prompt : "/";
    api->g_variant_unref(created);
    if (promptPath != "/") {
        if (auto failure = runPrompt(api, bus, promptPath, stop)) return failure;
    }
    bool locked = false;
    const auto collection = defaultCollection(api, bus, &locked);
    if (collection && collection->empty()) return WriteError{WriteError::Kind::cancelled, {}};
    return std::nullopt;
}

// Unlocks the default collection when it is locked, and makes it when there is none, through the
// service's prompts. Nothing when it is open now, or when that could not be found out: storing
// then says what is wrong.
std::optional<WriteError> openDefaultCollection(const SecretFunctions* api, GDBusConnection* bus,
                                                const CancelToken& stop) {
    bool locked = false;
    const auto collection = defaultCollection(api, bus, &locked);
    if (!collection) return std::nullopt;
    if (collection->empty()) return createDefaultCollection(api, bus, stop);
    if (!locked) return std::nullopt;

    const char* const objects[] = {collection->c_str(), nullptr};
    GError* error = nullptr;
    GVariant* unlocked = callService(api, bus, secretsPath, serviceInterface, "Unlock",
                                     api->g_variant_new("(^ao)", objects), "(aoo)", &error);
    if (!unlocked) {
        std::optional<WriteError> failure;
        if (error) failure = failureOf(api, error);
        api->g_clear_error(&error);
        return failure;
    }
    const char* prompt = nullptr;
    api->g_variant_get(unlocked, "(@ao&o)", nullptr, &prompt);
    const std::string promptPath = prompt ? prompt : "/";
    api->g_variant_unref(unlocked);
    if (promptPath == "/") return std::nullopt;
    return runPrompt(api, bus, promptPath, stop);
}

}  // namespace

WriteError::Kind classify(std::string_view domain, int code) {
    using Kind = WriteError::Kind;
    if (domain == "secret-error") return code == SECRET_ERROR_IS_LOCKED ? Kind::locked : Kind::other;
    if (domain == "g-io-error-quark") {
        switch (code) {
            case G_IO_ERROR_CANCELLED: return Kind::cancelled;
            case G_IO_ERROR_TIMED_OUT: return Kind::timedOut;
            case G_IO_ERROR_PERMISSION_DENIED: return Kind::refused;
            default: return Kind::other;
        }
    }
    if (domain == "g-dbus-error-quark") {
        // The bus could not start the service on demand.
        if (code >= G_DBUS_ERROR_SPAWN_EXEC_FAILED && code <= G_DBUS_ERROR_SPAWN_NO_MEMORY) return Kind::noService;
        switch (code) {
            case G_DBUS_ERROR_SERVICE_UNKNOWN:
            case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
            case G_DBUS_ERROR_NO_SERVER: return Kind::noService;
            case G_DBUS_ERROR_ACCESS_DENIED:
            case G_DBUS_ERROR_AUTH_FAILED:
            case G_DBUS_ERROR_NOT_SUPPORTED: return Kind::refused;
            case G_DBUS_ERROR_NO_REPLY:
            case G_DBUS_ERROR_TIMEOUT:
            case G_DBUS_ERROR_TIMED_OUT: return Kind::timedOut;
            default: return Kind::other;
        }
    }
    return Kind::other;
}

std::optional<std::string> read(std::string_view account, std::string_view service) {
    if (!hasSessionBus()) return std::nullopt;
    const SecretFunctions* api = secretFunctions();
    if (!api) return std::nullopt;
    GDBusConnection* bus = sessionBus(api);
    if (!bus) return std::nullopt;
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
    api->g_object_unref(bus);
    return found;
}

std::optional<WriteError> write(std::string_view value, std::string_view account, const CancelToken& stop) {
    if (!hasSessionBus()) return WriteError{WriteError::Kind::noSessionBus, {}};
    const SecretFunctions* api = secretFunctions();
    if (!api) return WriteError{WriteError::Kind::noLibrary, {}};
    GDBusConnection* bus = sessionBus(api);
    if (!bus) return WriteError{WriteError::Kind::noSessionBus, {}};  // the address leads nowhere
    GError* error = nullptr;
    const std::string accountText(account), serviceText(appService);
    const std::string valueText(value);
    std::optional<WriteError> failure;
    // Storing into a locked or missing keyring would raise its prompt inside libsecret, under the
    // time limit meant for calls that need no person.
    if (!valueText.empty()) failure = openDefaultCollection(api, bus, stop);
    if (!failure) {
        const bool timedOut = withTimeout(api, [&](GCancellable* cancellable) {
            gboolean ok = FALSE;
            if (valueText.empty()) {
                // False without an error only means there was no item: nothing to remove is no failure.
                api->secret_password_clear_sync(schema(), cancellable, &error, "service", serviceText.c_str(),
                                                "account", accountText.c_str(), nullptr);
                ok = error == nullptr;
            } else {
                // Replaces an item with the same attributes in one step; when it fails the old one stays.
                const std::string label = "Brinquell: " + accountText;
                ok = api->secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                     valueText.c_str(), cancellable, &error, "service",
                                                     serviceText.c_str(), "account", accountText.c_str(), nullptr);
            }
            if (!ok || error) failure = error ? failureOf(api, error) : WriteError{WriteError::Kind::other, {}};
            api->g_clear_error(&error);
        });
        // That cancellation was the time limit's, not the user's.
        if (failure && timedOut) failure = WriteError{WriteError::Kind::timedOut, {}};
    }
    api->g_object_unref(bus);
    return failure;
}

}  // namespace brinquell::Keychain
