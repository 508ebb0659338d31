// A stand-in for a Secret Service on a private session bus, for the tests of what the settings
// window says when the keyring does not take the key. It owns "org.freedesktop.secrets" and
// answers every call by the behaviour written in the file named by its one argument, read anew
// at each call, so that a test can switch it without restarting it:
//   "error <D-Bus error name>"  every call fails with that error
//   "dismiss"                   the default keyring is locked; unlocking it asks for a prompt,
//                               which ends as dismissed by the user (with the empty text as its
//                               result, as a common keyring sends it)
//   "create-dismiss"            there is no keyring yet (as on a fresh login without one): the
//                               alias "default" names none, the keyring it stands for does not
//                               exist, and making it asks for a prompt, which ends dismissed
//   "create-none"               the same, but the prompt ends as completed without a keyring
//   "create-hold"               as "create-dismiss", but the prompt stays open (as while the
//                               user reads it) until the behaviour is changed; then it ends
//                               dismissed
// Every prompt shown adds a line to the file "<behaviour file>.prompts".
// It prints "ready" on standard output once it owns the name, and ends with its bus.
#include <gio/gio.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::string behaviourFile;

std::string behaviour() {
    std::ifstream in(behaviourFile);
    std::string line;
    std::getline(in, line);
    return line;
}

constexpr const char* kPromptPath = "/org/freedesktop/secrets/prompt/p1";
constexpr const char* kCollectionPath = "/org/freedesktop/secrets/collection/c1";

void reply(GDBusConnection* connection, GDBusMessage* call, GVariant* body) {
    GDBusMessage* answer = g_dbus_message_new_method_reply(call);
    g_dbus_message_set_body(answer, body);
    g_dbus_connection_send_message(connection, answer, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
    g_object_unref(answer);
}

void fail(GDBusConnection* connection, GDBusMessage* call, const std::string& name) {
    GDBusMessage* answer = g_dbus_message_new_method_error_literal(call, name.c_str(), "refused by the test service");
    g_dbus_connection_send_message(connection, answer, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
    g_object_unref(answer);
}

// How a prompt ends: dismissed by the user, or completed with nothing made.
struct PromptEnd {
    GDBusConnection* connection;
    bool dismissed;
};

// The prompt the service shows: it ends at once, as the behaviour says; a held prompt once the
// behaviour is no longer "create-hold".
gboolean completePrompt(gpointer data) {
    auto* end = static_cast<PromptEnd*>(data);
    if (behaviour() == "create-hold") return G_SOURCE_CONTINUE;
    GVariant* result = end->dismissed ? g_variant_new_string("") : g_variant_new_object_path("/");
    g_dbus_connection_emit_signal(end->connection, nullptr, kPromptPath, "org.freedesktop.Secret.Prompt", "Completed",
                                  g_variant_new("(bv)", end->dismissed, result), nullptr);
    g_object_unref(end->connection);
    delete end;
    return G_SOURCE_REMOVE;
}

// gnome-keyring's answer for the keyring that the alias "default" stands for before it exists.
void noKeyring(GDBusConnection* connection, GDBusMessage* call) {
    GDBusMessage* answer = g_dbus_message_new_method_error_literal(
        call, "org.freedesktop.DBus.Error.UnknownMethod",
        "Object does not exist at path \u201c/org/freedesktop/secrets/collection/login\u201d");
    g_dbus_connection_send_message(connection, answer, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
    g_object_unref(answer);
}

void answer(GDBusConnection* connection, GDBusMessage* call) {
    const std::string member = g_dbus_message_get_member(call) ? g_dbus_message_get_member(call) : "";
    const std::string interface = g_dbus_message_get_interface(call) ? g_dbus_message_get_interface(call) : "";
    const std::string path = g_dbus_message_get_path(call) ? g_dbus_message_get_path(call) : "";
    const std::string mode = behaviour();
    if (mode.rfind("error ", 0) == 0) return fail(connection, call, mode.substr(6));
    const bool create = mode == "create-dismiss" || mode == "create-none" || mode == "create-hold";
    if (mode != "dismiss" && !create) return fail(connection, call, "org.freedesktop.DBus.Error.Failed");
    const bool onService = path == "/org/freedesktop/secrets";
    if (create && !onService && (interface == "org.freedesktop.DBus.Properties" || member == "CreateItem") &&
        path.rfind("/org/freedesktop/secrets/session/", 0) != 0)
        return noKeyring(connection, call);
    if (interface == "org.freedesktop.DBus.Properties" && member == "GetAll")
        return reply(connection, call, g_variant_new_parsed("(@a{sv} {},)"));
    if (member == "OpenSession") {
        // Only the plain session: the client falls back to it when its encrypted one is refused.
        const char* algorithm = "";
        if (GVariant* body = g_dbus_message_get_body(call)) g_variant_get_child(body, 0, "&s", &algorithm);
        if (std::string(algorithm) != "plain") return fail(connection, call, "org.freedesktop.DBus.Error.NotSupported");
        return reply(connection, call,
                     g_variant_new("(vo)", g_variant_new_string(""), "/org/freedesktop/secrets/session/s1"));
    }
    if (member == "ReadAlias") return reply(connection, call, g_variant_new("(o)", create ? "/" : kCollectionPath));
    if (member == "CreateCollection") return reply(connection, call, g_variant_new("(oo)", "/", kPromptPath));
    if (interface == "org.freedesktop.DBus.Properties" && member == "Get")
        return reply(connection, call, g_variant_new("(v)", g_variant_new_boolean(TRUE)));
    if (member == "Unlock") return reply(connection, call, g_variant_new_parsed("(@ao [], %o)", kPromptPath));
    if (member == "Prompt") {
        std::ofstream(behaviourFile + ".prompts", std::ios::app) << "prompt\n";
        reply(connection, call, nullptr);
        auto* end = new PromptEnd{G_DBUS_CONNECTION(g_object_ref(connection)), mode != "create-none"};
        if (mode == "create-hold") g_timeout_add(20, completePrompt, end);
        else g_idle_add(completePrompt, end);
        return;
    }
    if (member == "Dismiss") return reply(connection, call, nullptr);
    if (member == "CreateItem") return fail(connection, call, "org.freedesktop.Secret.Error.IsLocked");
    if (member == "SearchItems") return reply(connection, call, g_variant_new_parsed("(@ao [], @ao [])"));
    fail(connection, call, "org.freedesktop.DBus.Error.UnknownMethod");
}

// Runs on the bus's worker thread: every call to this service is answered here and goes no
// further; everything else passes.
GDBusMessage* filter(GDBusConnection* connection, GDBusMessage* message, gboolean incoming, gpointer) {
    if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL) return message;
    const char* path = g_dbus_message_get_path(message);
    if (!path || std::string(path).rfind("/org/freedesktop/secrets", 0) != 0) return message;
    answer(connection, message);
    g_object_unref(message);
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fake_secret_service <behaviour file>\n");
        return 2;
    }
    behaviourFile = argv[1];
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        std::fprintf(stderr, "fake_secret_service: %s\n", error->message);
        return 1;
    }
    g_dbus_connection_set_exit_on_close(bus, TRUE);
    g_dbus_connection_add_filter(bus, filter, nullptr, nullptr);
    GVariant* owned = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.secrets", 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    guint32 result = 0;
    if (owned) g_variant_get(owned, "(u)", &result);
    if (result != 1 /* primary owner */) {
        std::fprintf(stderr, "fake_secret_service: the name is taken\n");
        return 1;
    }
    g_variant_unref(owned);
    std::printf("ready\n");
    std::fflush(stdout);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(loop);
    return 0;
}
