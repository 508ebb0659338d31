#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <map>
#include <string>

namespace brinquell {

class SettingsFile;

// The settings as the window reads them: one typed property per key with its own change
// signal. Writes go to the settings file at once; changes made by another process (the
// archiving pass, a second tool) are picked up from the file and announced the same way.
class Settings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool serifFont READ serifFont WRITE setSerifFont NOTIFY serifFontChanged)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(bool showActivity READ showActivity WRITE setShowActivity NOTIFY showActivityChanged)
    Q_PROPERTY(bool showThinking READ showThinking WRITE setShowThinking NOTIFY showThinkingChanged)
    Q_PROPERTY(QString codeProjectsPath READ codeProjectsPath WRITE setCodeProjectsPath NOTIFY codeProjectsPathChanged)
    Q_PROPERTY(bool showAutomated READ showAutomated WRITE setShowAutomated NOTIFY showAutomatedChanged)
    Q_PROPERTY(QString activeCollection READ activeCollection NOTIFY activeCollectionChanged)
    Q_PROPERTY(bool backgroundArchive READ backgroundArchive WRITE setBackgroundArchive NOTIFY backgroundArchiveChanged)
    Q_PROPERTY(QString rawBackupMode READ rawBackupMode WRITE setRawBackupMode NOTIFY rawBackupModeChanged)
    Q_PROPERTY(QString aiBackend READ aiBackend WRITE setAiBackend NOTIFY aiBackendChanged)
    Q_PROPERTY(QString aiModel READ aiModel WRITE setAiModel NOTIFY aiModelChanged)
    Q_PROPERTY(QString cliPath READ cliPath WRITE setCliPath NOTIFY cliPathChanged)
    Q_PROPERTY(bool whatsNew20Shown READ whatsNew20Shown WRITE setWhatsNew20Shown NOTIFY whatsNew20ShownChanged)
    Q_PROPERTY(QStringList appleLanguages READ appleLanguages WRITE setAppleLanguages NOTIFY appleLanguagesChanged)

public:
    static constexpr double kDefaultFontSize = 15.5;
    static constexpr double kMinFontSize = 12.0;
    static constexpr double kMaxFontSize = 20.0;

    // Over `file` (the standard settings file in the program).
    explicit Settings(SettingsFile& file, QObject* parent = nullptr);

    bool serifFont() const;
    void setSerifFont(bool value);
    // Between 12 and 20 in steps of 0.5; 15.5 when absent or not a number.
    double fontSize() const;
    void setFontSize(double value);
    bool showActivity() const;
    void setShowActivity(bool value);
    bool showThinking() const;
    void setShowThinking(bool value);
    QString codeProjectsPath() const;
    void setCodeProjectsPath(const QString& value);
    bool showAutomated() const;
    void setShowAutomated(bool value);
    QString activeCollection() const;
    bool backgroundArchive() const;
    void setBackgroundArchive(bool value);
    // "all" (also for unrecognised values), "beforeDeletion" or "off".
    QString rawBackupMode() const;
    void setRawBackupMode(const QString& value);
    QString aiBackend() const;  // "cli" or "api"
    void setAiBackend(const QString& value);
    QString aiModel() const;
    void setAiModel(const QString& value);
    QString cliPath() const;
    void setCliPath(const QString& value);
    bool whatsNew20Shown() const;
    void setWhatsNew20Shown(bool value);
    QStringList appleLanguages() const;  // empty when absent
    void setAppleLanguages(const QStringList& value);  // empty removes the key

    // Re-reads the file and announces every key whose value changed.
    Q_INVOKABLE void refresh();

signals:
    void serifFontChanged();
    void fontSizeChanged();
    void showActivityChanged();
    void showThinkingChanged();
    void codeProjectsPathChanged();
    void showAutomatedChanged();
    void activeCollectionChanged();
    void backgroundArchiveChanged();
    void rawBackupModeChanged();
    void aiBackendChanged();
    void aiModelChanged();
    void cliPathChanged();
    void whatsNew20ShownChanged();
    void appleLanguagesChanged();

private:
    QVariant value(const char* key) const;
    void store(const char* key, const QVariant& value);
    void watch();

    SettingsFile& file_;
    std::map<std::string, QVariant> values_;  // the last values read, by key
    QFileSystemWatcher watcher_;
    QTimer settle_;  // one refresh for a burst of file events
};

}  // namespace brinquell
