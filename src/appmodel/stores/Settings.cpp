/*
 * Keeps a typed copy of the settings file in memory and carries changes both ways. A setter goes
 * through store(), which updates the entry, posts or holds the write and emits the key's signal if
 * the value changed; the outcome comes back as a queued call to written(). In the other direction,
 * file events start a short timer, refresh() reads the known keys on the writer, and adopt()
 * merges them on this object's thread. The pending count and the shadowed value of each entry
 * decide whether a read may replace what memory holds.
 */
#include "stores/Settings.h"

#include <QMetaMethod>

#include <algorithm>
#include <cmath>

#include "foundation/Date.h"
#include "platform/SettingsFile.h"
#include "platform/SettingsKeys.h"
#include "stores/ErrorQueue.h"
#include "stores/OwnFileWriter.h"

namespace brinquell {

namespace {

enum class Kind { boolean, number, text, textList };

// `signal` is looked up by text in the meta-object, so it must match the declared signal,
// parentheses included; with a mismatch announce() finds no index and emits nothing.
struct Key {
    std::string_view name;
    Kind kind;
    const char* signal;  // the change signal's signature
};

// Loading, refreshing and announcing all go through this table. A key missing here is neither read
// from the file nor announced, even if a setter stores it.
constexpr Key kKeys[] = {
    {settings::serifFont, Kind::boolean, "serifFontChanged()"},
    {settings::fontSize, Kind::number, "fontSizeChanged()"},
    {settings::showActivity, Kind::boolean, "showActivityChanged()"},
    {settings::showThinking, Kind::boolean, "showThinkingChanged()"},
    {settings::codeProjectsPath, Kind::text, "codeProjectsPathChanged()"},
    {settings::showAutomated, Kind::boolean, "showAutomatedChanged()"},
    {settings::activeCollection, Kind::text, "activeCollectionChanged()"},
    {settings::backgroundArchive, Kind::boolean, "backgroundArchiveChanged()"},
    {settings::backgroundArchiveLastRun, Kind::number, "backgroundArchiveLastRunChanged()"},
    {settings::rawBackupMode, Kind::text, "rawBackupModeChanged()"},
    {settings::aiBackend, Kind::text, "aiBackendChanged()"},
    {settings::aiModel, Kind::text, "aiModelChanged()"},
    {settings::cliPath, Kind::text, "cliPathChanged()"},
    {settings::apiBaseURL, Kind::text, "apiBaseURLChanged()"},
    {settings::whatsNew20Shown, Kind::boolean, "whatsNew20ShownChanged()"},
    {settings::appleLanguages, Kind::textList, "appleLanguagesChanged()"},
};

const Key* keyNamed(std::string_view name) {
    for (const Key& key : kKeys)
        if (key.name == name) return &key;
    return nullptr;
}

// `kind` selects the typed accessor. When that yields nothing the result is an invalid QVariant,
// the mark for an absent key that the getters' defaults and write() rely on.
QVariant read(SettingsFile& file, const Key& key) {
    switch (key.kind) {
    case Kind::boolean:
        if (auto b = file.boolean(key.name)) return *b;
        return {};
    case Kind::number:
        if (auto n = file.number(key.name)) return *n;
        return {};
    case Kind::text:
        if (auto s = file.string(key.name)) return QString::fromStdString(*s);
        return {};
    case Kind::textList:
        if (auto l = file.stringList(key.name)) {
            QStringList list;
            for (const auto& s : *l) list << QString::fromStdString(s);
            return list;
        }
        return {};
    }
    return {};
}

// The variant's own type picks the file type, not the key's kind: a setter has to pass a bool, a
// double or a QStringList to get one, and everything else, an int included, is written as a
// string. An invalid value removes the key.
bool write(SettingsFile& file, std::string_view key, const QVariant& value) {
    if (!value.isValid()) return file.remove(key);
    switch (value.typeId()) {
    case QMetaType::Bool: return file.setBool(key, value.toBool());
    case QMetaType::Double: return file.setNumber(key, value.toDouble());
    case QMetaType::QStringList: {
        std::vector<std::string> list;
        for (const QString& s : value.toStringList()) list.push_back(s.toStdString());
        return file.setStringList(key, list);
    }
    default: return file.setString(key, value.toString().toStdString());
    }
}

// Validity is compared as well, so an absent key differs from a stored false or an empty text.
bool same(const QVariant& a, const QVariant& b) { return a.isValid() == b.isValid() && a == b; }

QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Rounds to the nearest half, then clamps: 15.3 doubles to 30.6, rounds to 31 and gives 15.5,
// while 25 ends at 20.
double halfStep(double size) { return std::clamp(std::round(size * 2.0) / 2.0, Settings::kMinFontSize, Settings::kMaxFontSize); }

}  // namespace

Settings::Settings(SettingsFile& file, ErrorQueue& errors, QObject* parent)
    : QObject(parent), file_(file), errors_(errors) {
    // Settings that cannot be read are not written over (every write fails until they can be
    // read); settings that do not decode are kept aside before the first write replaces them.
    if (file_.isUnreadable()) errors_.report(unreadableMessage());
    else if (auto aside = file_.setAsideIfUndecodable()) errors_.report(setAsideMessage(file_.path(), *aside));
    // Filled directly and without signals, so the getters have the file's values as soon as the
    // constructor returns.
    for (const Key& key : kKeys) entries_[std::string(key.name)].value = read(file_, key);
    settle_.setSingleShot(true);
    settle_.setInterval(50);
    connect(&settle_, &QTimer::timeout, this, &Settings::refresh);
    // start() restarts a running timer, so the refresh comes 50 ms after the last event: events at
    // 0, 20 and 40 ms cause one read at about 90 ms.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { settle_.start(); });
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { settle_.start(); });
    watch();
}

Settings::~Settings() {
    // A hold left open loses nothing.
    if (holds_ > 0) {
        // Collapses nested holds, so that the one release below reaches zero and posts the held
        // keys before the wait.
        holds_ = 1;
        releaseWrites();
    }
    // Queued writes and reads report back to this object.
    ownFileWriter().waitForDone();
}

void Settings::watch() {
    // The file is replaced on every write, so the folder is what lasts.
    const auto folder = file_.path().parent_path();
    // The error code overloads keep a folder that cannot be created or queried from throwing out
    // of the constructor or adopt().
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    watcher_.addPath(QString::fromStdString(folder.string()));
    // The watcher drops a file that is removed or replaced, so adopt() calls watch() again after
    // each refresh to pick up the new one.
    if (std::filesystem::exists(file_.path(), ec)) watcher_.addPath(QString::fromStdString(file_.path().string()));
}

void Settings::refresh() {
    // Read behind the writes already queued, so a read never sees the file before them.
    ownFileWriter().post([this, &file = file_] {
        Values values;
        for (const Key& key : kKeys) values[std::string(key.name)] = read(file, key);
        // The writer only fills a local map; entries_ is touched on this object's thread alone,
        // which is why it needs no lock.
        QMetaObject::invokeMethod(this, [this, values = std::move(values)] { adopt(values); }, Qt::QueuedConnection);
    });
}

void Settings::adopt(const Values& values) {
    for (const auto& [name, now] : values) {
        Entry& entry = entries_[name];
        // A write of this key still on its way decides the value; a failed one keeps its value
        // until another writer changes the key.
        if (entry.pendingWrites > 0) continue;
        // Say the file holds 14 and writing 16 failed: `shadowed` is 14 and memory keeps 16. A
        // refresh that reads 14 again changes nothing; one that reads 18 shows another writer at
        // work, so 18 is taken and announced.
        if (entry.shadowed) {
            if (same(*entry.shadowed, now)) continue;
            entry.shadowed.reset();
        }
        if (same(entry.value, now)) continue;
        entry.value = now;
        announce(name);
    }
    watch();
}

void Settings::announce(std::string_view name) {
    const Key* key = keyNamed(name);
    if (!key) return;
    const int index = metaObject()->indexOfSignal(key->signal);
    // Emitted in place, so directly connected handlers run before this returns. Callers therefore
    // set the entry's value first, or a handler would read the old one.
    if (index >= 0) metaObject()->method(index).invoke(this, Qt::DirectConnection);
}

QVariant Settings::value(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? QVariant() : it->second.value;
}

// `always` forces the write but not the signal, which depends on a real change alone.
void Settings::store(std::string_view key, const QVariant& value, bool always) {
    Entry& entry = entries_[std::string(key)];
    // An unchanged value is not written again, unless a failed write left the file behind.
    const bool changed = !same(entry.value, value);
    if (!changed && !entry.shadowed && !always) return;
    entry.value = value;
    if (holds_ > 0) {
        // Counted as one write on its way, so that a refresh meanwhile keeps the value.
        if (held_.emplace(key).second) ++entry.pendingWrites;
    } else {
        ++entry.pendingWrites;
        post(std::string(key));
    }
    if (changed) announce(key);
}

void Settings::post(const std::string& key) {
    // The value is copied now, on this object's thread, so the job never reads entries_ and a
    // later store() cannot alter a write already queued.
    ownFileWriter().post([this, &file = file_, name = key, value = entries_[key].value] {
        const bool ok = write(file, name, value);
        const Key* k = keyNamed(name);
        // After a failed write the file is read back, because adopt() needs to know what it holds
        // to tell an old value from a new one by another writer.
        QVariant inFile = ok || !k ? value : read(file, *k);
        const bool unreadable = !ok && file.isUnreadable();
        const auto aside = file.takeSetAside();
        QMetaObject::invokeMethod(
            this,
            [this, name, ok, inFile = std::move(inFile), unreadable, aside] {
                if (aside) errors_.report(setAsideMessage(file_.path(), *aside));
                written(name, ok, inFile, unreadable);
            },
            Qt::QueuedConnection);
    });
}

void Settings::holdWrites() { ++holds_; }

void Settings::releaseWrites() {
    // A release without a hold does nothing, so the count cannot go negative; an inner release
    // only lowers it.
    if (holds_ == 0 || --holds_ > 0) return;
    // Each held key already counts its one write on the way.
    for (const std::string& key : held_) post(key);
    held_.clear();
}

QString Settings::unreadableMessage() const {
    return tr("„%1“ lässt sich nicht lesen. Brinquell schreibt keine Einstellungen hinein, bis die Datei wieder "
              "lesbar ist.")
        .arg(QString::fromStdString(file_.path().string()));
}

// Runs once for each posted write and lowers the count that store() raised. Until it reaches zero,
// adopt() leaves the key alone.
void Settings::written(const std::string& key, bool ok, const QVariant& inFile, bool unreadable) {
    Entry& entry = entries_[key];
    --entry.pendingWrites;
    if (ok) {
        entry.shadowed.reset();
        // The error belongs to the last write, not to a key: a success of one key also clears the
        // message another key's failure left.
        setLastError(QString());
        return;
    }
    entry.shadowed = inFile;
    const QString error = unreadable ? unreadableMessage()
                                     : tr("Die Einstellungen ließen sich nicht in „%1“ speichern.")
                                           .arg(QString::fromStdString(file_.path().string()));
    setLastError(error);
    errors_.report(error);
}

void Settings::setLastError(const QString& error) {
    // Repeated failures with the same text emit no further signal here, though written() still
    // reports each one to the queue.
    if (error == lastError_) return;
    lastError_ = error;
    emit lastErrorChanged();
}

bool Settings::serifFont() const { return value(settings::serifFont).toBool(); }
void Settings::setSerifFont(bool v) { store(settings::serifFont, v); }

double Settings::fontSize() const {
    QVariant v = value(settings::fontSize);
    // The file's number is rounded for reading only: 13.7 is returned as 13.5 but stays 13.7 in
    // the entry, so setting 13.5 counts as a change and is written.
    return v.isValid() ? halfStep(v.toDouble()) : kDefaultFontSize;
}
void Settings::setFontSize(double v) { store(settings::fontSize, halfStep(v)); }

bool Settings::showActivity() const {
    const QVariant v = value(settings::showActivity);
    return v.isValid() ? v.toBool() : true;
}
void Settings::setShowActivity(bool v) { store(settings::showActivity, v); }
bool Settings::showThinking() const { return value(settings::showThinking).toBool(); }
void Settings::setShowThinking(bool v) { store(settings::showThinking, v); }
QString Settings::codeProjectsPath() const { return value(settings::codeProjectsPath).toString(); }
void Settings::setCodeProjectsPath(const QString& v) { store(settings::codeProjectsPath, v); }

bool Settings::showAutomated() const {
    const QVariant v = value(settings::showAutomated);
    return v.isValid() ? v.toBool() : true;
}
void Settings::setShowAutomated(bool v) { store(settings::showAutomated, v, true); }

QString Settings::activeCollection() const { return value(settings::activeCollection).toString(); }
void Settings::setActiveCollection(const QString& id) {
    store(settings::activeCollection, id.isEmpty() ? QVariant() : QVariant(id), true);
}

bool Settings::backgroundArchive() const {
    const QVariant v = value(settings::backgroundArchive);
    return v.isValid() ? v.toBool() : true;
}
// An absent key is held as an invalid value, so storing true is a change although the getter
// already returned true: the key is written and the signal emitted.
void Settings::setBackgroundArchive(bool v) { store(settings::backgroundArchive, v); }

QDateTime Settings::backgroundArchiveLastRun() const {
    const QVariant v = value(settings::backgroundArchiveLastRun);
    if (!v.isValid()) return {};
    const double unix = Date{v.toDouble()}.unixTime();
    // Rounded, not truncated, to whole milliseconds: 2.0006 seconds become 2001 ms.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(unix * 1000.0)), Qt::UTC);
}

Settings::RawBackupMode Settings::rawBackupMode() const {
    const auto mode = RawBackup::fromRawValue(value(settings::rawBackupMode).toString().toStdString());
    // The cast through int holds because the header defines each enumerator from the core's value;
    // a mode added to the core needs its counterpart there.
    return RawBackupMode(int(mode.value_or(RawBackup::Mode::all)));
}
void Settings::setRawBackupMode(RawBackupMode v) {
    store(settings::rawBackupMode, text(RawBackup::rawValue(RawBackup::Mode(int(v)))));
}

Settings::Backend Settings::aiBackend() const {
    const auto backend = aiBackendFromRawValue(value(settings::aiBackend).toString().toStdString());
    return Backend(int(backend.value_or(AIBackend::cli)));
}
void Settings::setAiBackend(Backend v) { store(settings::aiBackend, text(rawValue(AIBackend(int(v))))); }

Settings::Model Settings::aiModel() const {
    const auto model = aiModelFromRawValue(value(settings::aiModel).toString().toStdString());
    return Model(int(model.value_or(AIModel::opus)));
}
void Settings::setAiModel(Model v) { store(settings::aiModel, text(rawValue(AIModel(int(v))))); }

QString Settings::cliPath() const { return value(settings::cliPath).toString(); }
void Settings::setCliPath(const QString& v) { store(settings::cliPath, v); }
QString Settings::apiBaseURL() const { return value(settings::apiBaseURL).toString(); }
bool Settings::whatsNew20Shown() const { return value(settings::whatsNew20Shown).toBool(); }
void Settings::setWhatsNew20Shown(bool v) { store(settings::whatsNew20Shown, v); }
QStringList Settings::appleLanguages() const { return value(settings::appleLanguages).toStringList(); }
void Settings::setAppleLanguages(const QStringList& v) {
    // An empty list is turned into an invalid value, which write() takes as the order to remove
    // the key.
    store(settings::appleLanguages, v.isEmpty() ? QVariant() : QVariant(v));
}

}  // namespace brinquell
