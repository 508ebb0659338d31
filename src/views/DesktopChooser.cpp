/*
 * Opens the desktop portal's save dialog over D-Bus and settles whether Qt should use its portal
 * platform theme. `chooseToSave` subscribes to the answer, sends the call and returns at once; the
 * outcome arrives later through `done`, or through `failed` when the call cannot be made. `prefer`
 * and `forgetRequest` work as a pair on one environment variable and share the flag `requested`.
 */
#include "DesktopChooser.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QWindow>

// The file types of the portal's chooser: a name and its rules, each a kind (0: a glob
// pattern) and the pattern.
struct PortalFileRule {
    uint kind = 0;
    QString pattern;
};
struct PortalFileType {
    QString name;
    QList<PortalFileRule> rules;
};
// Needed to carry the types in a `QVariant`; the D-Bus side is registered separately in
// `chooseToSave`.
Q_DECLARE_METATYPE(PortalFileRule)
Q_DECLARE_METATYPE(PortalFileType)

QDBusArgument& operator<<(QDBusArgument& out, const PortalFileRule& rule) {
    // The order of the fields is the wire format: number, then text. The reading operator has to
    // follow the same order.
    out.beginStructure();
    out << rule.kind << rule.pattern;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, PortalFileRule& rule) {
    in.beginStructure();
    in >> rule.kind >> rule.pattern;
    in.endStructure();
    return in;
}
QDBusArgument& operator<<(QDBusArgument& out, const PortalFileType& type) {
    out.beginStructure();
    // Writes the name and then the rules as an array of structures, through the operator for a
    // single rule.
    out << type.name << type.rules;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, PortalFileType& type) {
    in.beginStructure();
    in >> type.name >> type.rules;
    in.endStructure();
    return in;
}

namespace brinquell::DesktopChooser {

namespace {

const QByteArray kVariable = QByteArrayLiteral("QT_QPA_PLATFORMTHEME");
const QByteArray kTheme = QByteArrayLiteral("xdgdesktopportal");
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

// True only while the variable holds the value `prefer` put there, so that `forgetRequest` never
// removes one set from outside.
bool requested = false;

bool themeInstalled() {
    return QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                             QStringLiteral("/platformthemes/libqxdgdesktopportal.so"));
}

}  // namespace

// Waits for the portal's answer to one request (its "Response" signal) and then goes.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    explicit PortalRequest(std::function<void(std::optional<QUrl>)> done) : done_(std::move(done)) {}

    // Moves the subscription to another request path, since one object follows one path at a time.
    // An empty path only ends the current subscription and returns false.
    bool listen(const QString& path) {
        auto bus = QDBusConnection::sessionBus();
        if (!path_.isEmpty())
            bus.disconnect(QString(), path_, kRequest, QStringLiteral("Response"), this,
                           SLOT(response(uint, QVariantMap)));
        path_ = path;
        if (path_.isEmpty()) return false;
        return bus.connect(QString(), path_, kRequest, QStringLiteral("Response"), this,
                           SLOT(response(uint, QVariantMap)));
    }
    const QString& path() const { return path_; }

public slots:
    // Any code but 0 means that no file was chosen. That case, an empty list and an address that
    // is not a local file all reach `done` as an empty optional.
    void response(uint code, const QVariantMap& results) {
        std::optional<QUrl> chosen;
        const QStringList uris = results.value(QStringLiteral("uris")).toStringList();
        if (code == 0 && !uris.isEmpty() && QUrl(uris.first()).isLocalFile()) chosen = QUrl(uris.first());
        // Unsubscribing first keeps a second signal from coming in while `done` runs.
        listen(QString());
        // The callback is moved out before it is called, so it runs at most once even if it leads
        // back here.
        if (auto done = std::exchange(done_, nullptr)) done(chosen);
        // Deletion waits for the event loop because this slot is still running on the object.
        deleteLater();
    }

private:
    std::function<void(std::optional<QUrl>)> done_;
    QString path_;
};

namespace {

// The window the chooser belongs to, as the portal names windows (X11 only: other displays
// need a handle exported by the window system).
QString parentWindow() {
    const QWindow* window = QGuiApplication::focusWindow();
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb")) return {};
    // The window id is written in hexadecimal without a prefix: 0x2a00007 becomes "x11:2a00007".
    return QStringLiteral("x11:%1").arg(window->winId(), 0, 16);
}

}  // namespace

void chooseToSave(const QString& title, const QUrl& folder, const QString& suggestedName,
                  const std::vector<FileType>& types, std::function<void(std::optional<QUrl>)> done,
                  std::function<void()> failed) {
    // Runs once per process, and before the first filter is put into a message, since Qt cannot
    // marshal an unregistered type.
    static const bool registered = [] {
        qDBusRegisterMetaType<PortalFileRule>();
        qDBusRegisterMetaType<QList<PortalFileRule>>();
        qDBusRegisterMetaType<PortalFileType>();
        qDBusRegisterMetaType<QList<PortalFileType>>();
        return true;
    }();
    Q_UNUSED(registered);
    auto bus = QDBusConnection::sessionBus();
    // Without a session bus `failed` runs before this function returns, and `done` is never
    // called.
    if (!bus.isConnected()) return failed();

    // The request's object path is known before the call (the token is ours), so the answer
    // cannot come before we listen for it.
    static uint counter = 0;
    // The counter gives each dialog its own token, and so its own request path, even when several
    // are open.
    const QString token = QStringLiteral("brinquell%1").arg(++counter);
    // The unique bus name ":1.42" loses its colon and has its dots replaced, giving "1_42". The
    // first request then lives at /org/freedesktop/portal/desktop/request/1_42/brinquell1.
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    // The request has no parent and deletes itself, either after the response or when the call
    // fails.
    auto* request = new PortalRequest(std::move(done));
    request->listen(kPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token);

    QList<PortalFileType> filters;
    for (const auto& [name, patterns] : types) {
        PortalFileType type{name, {}};
        for (const QString& pattern : patterns) type.rules.append({0, pattern});
        filters.append(type);
    }
    // The folder travels as bytes in the file system's encoding, not as text, and the portal
    // expects a closing null byte.
    QByteArray folderBytes = QFile::encodeName(folder.toLocalFile());
    folderBytes.append('\0');
    QVariantMap options{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("modal"), true},
                        {QStringLiteral("accept_label"), QCoreApplication::translate("DesktopChooser", "Sichern")},
                        {QStringLiteral("current_name"), suggestedName},
                        {QStringLiteral("current_folder"), folderBytes}};
    // Both options are left out without file types, as there would be no first filter to
    // preselect.
    if (!filters.isEmpty()) {
        options.insert(QStringLiteral("filters"), QVariant::fromValue(filters));
        options.insert(QStringLiteral("current_filter"), QVariant::fromValue(filters.first()));
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kPortal, kPortalPath, QStringLiteral("org.freedesktop.portal.FileChooser"),
                                                       QStringLiteral("SaveFile"));
    call << parentWindow() << title << options;
    // The call does not block the interface. The watcher is a child of the request and goes with
    // it.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), request);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, request,
                     [request, failed = std::move(failed)](QDBusPendingCallWatcher* w) {
                         w->deleteLater();
                         // This reply only names the request object; the user's choice comes later
                         // through the "Response" signal.
                         const QDBusPendingReply<QDBusObjectPath> reply = *w;
                         if (reply.isError()) {
                             // No response will follow a failed call, so the request is dismantled
                             // here and `done` is dropped without being called.
                             request->listen(QString());
                             request->deleteLater();
                             failed();
                             return;
                         }
                         // An older portal names the request itself.
                         if (reply.value().path() != request->path()) request->listen(reply.value().path());
                     });
}

bool prefer() {
    // A value set from outside is left untouched; the result only says whether it already selects
    // the portal theme and the plugin is there.
    if (qEnvironmentVariableIsSet(kVariable.constData()))
        return qgetenv(kVariable.constData()) == kTheme && themeInstalled();
    if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") || !themeInstalled()) return false;
    // Has an effect only before the `QGuiApplication` is created, because Qt chooses its platform
    // theme while starting up.
    qputenv(kVariable.constData(), kTheme);
    requested = true;
    return true;
}

void forgetRequest() {
    // Programs started after this no longer inherit the variable.
    if (requested) qunsetenv(kVariable.constData());
    requested = false;
}

bool available(bool portalTheme) {
    if (!portalTheme) return false;
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    // The portal usually starts on first use: a name the bus can start counts as well.
    if (bus.interface()->isServiceRegistered(kPortal)) return true;
    // If the bus cannot answer, the list is empty and the portal counts as unavailable.
    return bus.interface()->activatableServiceNames().value().contains(kPortal);
}

}  // namespace brinquell::DesktopChooser

#include "DesktopChooser.moc"
