/*
 * Starts real processes and checks that one data folder has one running instance, while a further
 * start wakes that instance and ends. A small probe program plays the instance and reports on
 * standard output: "primary" when it holds the folder, "handedOver" when another one does,
 * "activated" when it was woken, after which it ends. Each test gives its processes an environment
 * below a temporary folder and waits for "primary" before the next start, since otherwise either
 * process could come first. The last test puts the program itself in the place of the second
 * probe.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "TestSupport.h"

class SingleInstanceTest : public QObject {
    Q_OBJECT

private:
    // The macro has to be a string literal, as it is joined with the name at compile time.
    static QString probe() { return QStringLiteral(BRINQUELL_SUPPORT_BIN_DIR "/single_instance_probe"); }

    // Gives the next unread line, so a second call on the same process returns what it said after
    // the first. It waits for a complete line; if nothing comes for 30 seconds or the process
    // ends, the result is empty and the caller's comparison fails.
    static QString firstLine(QProcess& p) {
        while (!p.canReadLine())
            if (!p.waitForReadyRead(30000)) return {};
        return QString::fromUtf8(p.readLine()).trimmed();
    }

    // A process whose own files lie below `base`: home, settings and the data folder `data`.
    static QProcessEnvironment environment(const QString& base, const QString& data) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), base + QStringLiteral("/home"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), base + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), base + QStringLiteral("/xdg-data"));
        env.insert(QStringLiteral("BRINQUELL_DATA_DIR"), data);
        // The machine's own language settings are taken out, so only what a test inserts
        // afterwards decides the language.
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) env.remove(QString::fromLatin1(name));
        return env;
    }

    static void start(QProcess& p, const QString& program, const QStringList& args, const QProcessEnvironment& env) {
        // Has to come before start(); a process already running keeps the environment it was
        // started with.
        p.setProcessEnvironment(env);
        p.start(program, args);
    }

private slots:
    void aSecondStartHandsOverAndEnds() {
        brinquell::test::TempDir dir;
        const QString folder = QString::fromStdString(dir.path().string());
        const auto env = environment(folder, folder + QStringLiteral("/data"));

        QProcess first;
        start(first, probe(), {folder}, env);
        QCOMPARE(firstLine(first), QStringLiteral("primary"));

        QProcess second;
        start(second, probe(), {folder}, env);
        QVERIFY(second.waitForFinished(30000));
        // The whole output is compared, so the second start said nothing else, and in particular
        // never "primary".
        QCOMPARE(QString::fromUtf8(second.readAllStandardOutput()).trimmed(), QStringLiteral("handedOver"));
        QCOMPARE(second.exitCode(), 0);

        // The running one heard the request and came forward.
        QCOMPARE(firstLine(first), QStringLiteral("activated"));
        QVERIFY(first.waitForFinished(30000));
        QCOMPARE(first.exitCode(), 0);

        // Its lock went with it; the socket file it left behind does not stop the next start.
        QProcess third;
        start(third, probe(), {folder}, env);
        QCOMPARE(firstLine(third), QStringLiteral("primary"));
        // Nobody wakes this one, so it would go on running. It is ended and waited for before its
        // QProcess and the folder go away.
        third.kill();
        third.waitForFinished(30000);
    }

    // Two windows on one data folder would overwrite each other's files; on two folders they
    // cannot, and a trial on a throw-away folder must get a window of its own. The folder counts
    // as the same however it is written.
    void eachDataFolderHasAWindowOfItsOwn() {
        brinquell::test::TempDir dir;
        const QString folder = QString::fromStdString(dir.path().string());
        QVERIFY(QDir(folder).mkpath(QStringLiteral("data")));
        // The link points to the data folder, which therefore has to exist first.
        QVERIFY(QFile::link(folder + QStringLiteral("/data"), folder + QStringLiteral("/link")));

        QProcess first;
        start(first, probe(), {folder}, environment(folder, folder + QStringLiteral("/data")));
        QCOMPARE(firstLine(first), QStringLiteral("primary"));

        QProcess other;
        start(other, probe(), {folder}, environment(folder, folder + QStringLiteral("/trial")));
        // The first probe still runs here, so both hold their own folder at the same time.
        QCOMPARE(firstLine(other), QStringLiteral("primary"));

        // A trailing slash, a symbolic link and a detour through another folder: all three lead to
        // the first probe's data folder.
        for (const char* spelling : {"/data/", "/link", "/trial/../data"}) {
            QProcess again;
            start(again, probe(), {folder}, environment(folder, folder + QString::fromLatin1(spelling)));
            QVERIFY(again.waitForFinished(30000));
            QCOMPARE(QString::fromUtf8(again.readAllStandardOutput()).trimmed(), QStringLiteral("handedOver"));
            QCOMPARE(firstLine(first), QStringLiteral("activated"));
            QVERIFY(first.waitForFinished(30000));
            // Being woken ended the first probe, so each further spelling needs a new one. The
            // QProcess can be used again because its process has finished.
            start(first, probe(), {folder}, environment(folder, folder + QStringLiteral("/data")));
            QCOMPARE(firstLine(first), QStringLiteral("primary"));
        }
        first.kill();
        first.waitForFinished(30000);
        other.kill();
        other.waitForFinished(30000);
    }

    // The program itself, started while a window runs on its data folder, brings that window
    // forward and says so on standard error, in the interface language.
    void aStartThatHandsOverSaysSo() {
        struct Case {
            const char* name;
            QStringList env;        // "KEY=value"
            const char* settings;   // the settings file's text, or null
            QString says;
        };
        // The last two cases set the chosen language against the environment. In "German chosen"
        // both variables ask for English, and the message still has to be German.
        const Case cases[] = {
            {"German system", {QStringLiteral("LANG=de_DE.UTF-8")}, nullptr,
             QStringLiteral("Brinquell l\u00E4uft schon mit dem Datenordner %1; sein Fenster wurde nach vorn geholt.\n")},
            {"English system", {QStringLiteral("LANG=en_GB.UTF-8")}, nullptr,
             QStringLiteral("Brinquell is already running with the data folder %1; its window was brought to the front.\n")},
            {"English chosen", {QStringLiteral("LANG=de_DE.UTF-8")}, R"({"AppleLanguages": ["en"]})",
             QStringLiteral("Brinquell is already running with the data folder %1; its window was brought to the front.\n")},
            {"German chosen", {QStringLiteral("LANGUAGE=en"), QStringLiteral("LANG=en_US.UTF-8")},
             R"({"AppleLanguages": ["de"]})",
             QStringLiteral("Brinquell l\u00E4uft schon mit dem Datenordner %1; sein Fenster wurde nach vorn geholt.\n")},
        };
        for (const Case& c : cases) {
            brinquell::test::TempDir dir;
            const QString folder = QString::fromStdString(dir.path().string());
            const QString data = folder + QStringLiteral("/data");
            QProcessEnvironment env = environment(folder, data);
            // Splits at the first equals sign only, so a value that contains another one stays
            // whole.
            for (const QString& entry : c.env) env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
            // The probe gets the folder as its argument, the program gets none; this gives both
            // the same runtime folder.
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
            // Lies below the XDG_CONFIG_HOME set by environment() and is written before either
            // process starts.
            if (c.settings) brinquell::test::writeFile(dir.path() / "config" / "brinquell" / "settings.json", c.settings);

            QProcess window;
            start(window, probe(), {folder}, env);
            QCOMPARE(firstLine(window), QStringLiteral("primary"));

            QProcess program;
            start(program, QStringLiteral(BRINQUELL_EXE), {}, env);
            QVERIFY2(program.waitForFinished(60000), c.name);
            QCOMPARE(program.exitCode(), 0);
            // All of standard error is compared, so any other output there fails the test too. %1
            // stands for the data folder as it was given.
            QCOMPARE(QString::fromUtf8(program.readAllStandardError()), c.says.arg(data));
            QCOMPARE(firstLine(window), QStringLiteral("activated"));
            QVERIFY(window.waitForFinished(30000));
        }
    }
};

// The test process only starts others and draws nothing itself, so it needs no display.
QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
