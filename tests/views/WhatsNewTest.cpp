#include <QQmlComponent>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <QQuickItem>

#include "QmlWarnings.h"
#include "TestSupport.h"
#include "WindowProgram.h"
#include "WindowShots.h"
#include "platform/SettingsFile.h"
#include "platform/SettingsKeys.h"
#include "stores/AppState.h"
#include "stores/BackupSettingsStore.h"
#include "stores/Settings.h"

using namespace brinquell;

// The what's-new sheet comes up at every start of the window until it has been closed once.
class WhatsNewTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> base_;

    static SettingsFile& file() { return SettingsFile::standard(); }

    static QQuickItem* findItem(QQuickItem* root, const QString& name) {
        for (QQuickItem* child : root->childItems()) {
            if (child->objectName() == name) return child;
            if (QQuickItem* found = findItem(child, name)) return found;
        }
        return nullptr;
    }

    // The window's own sheet at the first start, once it is up and has the keyboard.
    static QQuickItem* shownSheet(WindowProgram& program) {
        if (!program.load()) return nullptr;
        QQuickWindow* window = program.window();
        window->resize(1320, 860);
        window->requestActivate();
        if (!QTest::qWaitForWindowActive(window)) return nullptr;
        QQuickItem* sheet = nullptr;
        const bool up = QTest::qWaitFor([&] {
            sheet = findItem(window->contentItem(), QStringLiteral("whatsNewSheet"));
            return sheet && sheet->hasActiveFocus();
        });
        return up ? sheet : nullptr;
    }

    // One start of the window program as far as the check goes: true when the sheet is due.
    static bool sheetDueAtStart() {
        WindowProgram program(false);
        QSignalSpy changed(&program.appState(), &AppState::showWhatsNewChanged);
        program.appState().checkWhatsNew();
        program.appState().checkWhatsNew();  // shown again: no second notification
        const bool due = program.appState().showWhatsNew();
        if (changed.count() != (due ? 1 : 0)) qFatal("showWhatsNew notified %d times", int(changed.count()));
        return due;
    }

private slots:
    // A stand-in `systemctl` first on PATH that plays a user systemd manager that answers (or
    // none), logging its calls into `bin`.
    static void writeSystemctl(const std::filesystem::path& bin, bool managerAnswers) {
        const auto log = bin / "calls.log";
        test::writeFile(bin / "systemctl",
                        "#!/bin/sh\necho \"$*\" >> '" + log.string() + "'\n" +
                            (managerAnswers ? std::string("[ \"$2\" = show ] && exit 0\n")
                                            : std::string("echo 'Failed to connect to bus: No medium found' >&2\n"
                                                          "exit 1\n")) +
                            "echo disabled\nexit 1\n");
        std::filesystem::permissions(bin / "systemctl", std::filesystem::perms::owner_all);
    }

    void initTestCase() {
        base_ = std::make_unique<test::TempDir>();
        test::prepareWindowTest(base_->path());
        // The sheet asks whether the timer can run here: a manager answers, whatever this
        // machine has.
        writeSystemctl(base_->path() / "bin-manager", true);
        qputenv("PATH", QByteArray((base_->path() / "bin-manager").c_str()) + ':' + qgetenv("PATH"));
    }

    void init() { file().remove(settings::whatsNew20Shown); }

    void shownUntilClosedOnce() {
        QVERIFY(sheetDueAtStart());
        // The program ended while the sheet was up: it comes again.
        QVERIFY(sheetDueAtStart());
        QVERIFY(!file().contains(settings::whatsNew20Shown));

        {
            WindowProgram program(false);
            program.appState().checkWhatsNew();
            QVERIFY(program.appState().showWhatsNew());
            program.appState().whatsNewClosed();
            QVERIFY(!program.appState().showWhatsNew());
            QCOMPARE(program.settings().whatsNew20Shown(), true);
        }
        QCOMPARE(file().boolean(settings::whatsNew20Shown), std::optional<bool>(true));
        QVERIFY(!sheetDueAtStart());
        QVERIFY(!sheetDueAtStart());
    }

    void onlyATrueBooleanCountsAsShown() {
        file().setBool(settings::whatsNew20Shown, false);
        QVERIFY(sheetDueAtStart());
        file().setString(settings::whatsNew20Shown, "true");
        QVERIFY(sheetDueAtStart());
    }

    // Through the real window: the sheet plugged into its slot comes up at the first showing,
    // and closing it with Escape records it.
    void theWindowShowsTheSheetAndRecordsItsClosing() {
        WindowProgram program(false);
        QVERIFY(program.load());
        QQuickWindow* window = program.window();
        QVERIFY(window);
        QVERIFY(program.appState().showWhatsNew());

        QQmlComponent sheet(&program.engine());
        sheet.setData("import QtQuick\nRectangle { objectName: \"whatsNewBody\"; implicitWidth: 500; implicitHeight: 200 }",
                      QUrl());
        QVERIFY2(sheet.isReady(), qPrintable(sheet.errorString()));
        window->setProperty("whatsNewSheet", QVariant::fromValue(&sheet));
        QTRY_VERIFY(window->findChild<QObject*>(QStringLiteral("whatsNewBody")));
        QVERIFY(!program.settings().whatsNew20Shown());

        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!program.appState().showWhatsNew());
        QVERIFY(program.settings().whatsNew20Shown());
        QTRY_COMPARE(file().boolean(settings::whatsNew20Shown), std::optional<bool>(true));  // written off the main thread
        window->setProperty("whatsNewSheet", QVariant());
    }

    // The window's own sheet: its texts, 500 wide and as high as its content with the button at
    // the foot; a text that needs more lines makes it taller, never cut or wider. Shot light and
    // dark as whats-new-*.png.
    void theSheetFollowsItsContent() {
        WindowProgram program(false);
        QQuickItem* sheet = shownSheet(program);
        QVERIFY(sheet);
        // The answer about the timer is in before the texts are looked at.
        program.backupSettings().waitForWork();
        QCoreApplication::processEvents();
        QQuickWindow* window = program.window();
        QCOMPARE(findItem(sheet, QStringLiteral("whatsNewTitle"))->property("text").toString(),
                 QStringLiteral("Neu in Brinquell 2.0"));
        QQuickItem* item = findItem(sheet, QStringLiteral("whatsNewItem"));
        QCOMPARE(item->property("title").toString(), QStringLiteral("Sicherung im Hintergrund"));
        QQuickItem* button = findItem(sheet, QStringLiteral("whatsNewDone"));
        QCOMPARE(button->property("text").toString(), QStringLiteral("Los geht’s"));

        // The mark stands beside the title, above the item.
        QQuickItem* mark = findItem(sheet, QStringLiteral("whatsNewMark"));
        QQuickItem* title = findItem(sheet, QStringLiteral("whatsNewTitle"));
        const auto middle = [&](QQuickItem* i) { return i->mapToItem(sheet, QPointF(0, i->height() / 2)).y(); };
        QTRY_VERIFY(qAbs(middle(mark) - middle(title)) < 1);
        QVERIFY(mark->mapToItem(sheet, QPointF(0, mark->height())).y() < item->mapToItem(sheet, QPointF()).y());

        // The button ends 26 above the sheet's foot: nothing below it is cut off or left empty.
        const auto footGap = [&] { return sheet->height() - button->mapToItem(sheet, QPointF(0, button->height())).y(); };
        QCOMPARE(sheet->width(), 500.0);
        QTRY_COMPARE(footGap(), 26.0);
        const qreal height = sheet->height();

        const QString body = item->property("body").toString();
        item->setProperty("body", body + QLatin1Char(' ') + body + QLatin1Char(' ') + body);
        QTRY_VERIFY(sheet->height() > height + 20);
        QCOMPARE(sheet->width(), 500.0);
        QTRY_COMPARE(footGap(), 26.0);
        item->setProperty("body", body);
        QTRY_COMPARE(sheet->height(), height);

        test::shootWindow(program, QStringLiteral("whats-new"), [&](const QImage& image, ColorScheme scheme) {
            const QPointF inside = sheet->mapToScene(QPointF(sheet->width() / 2, sheet->height() - 10));
            QVERIFY(test::nearColor(test::pixelAt(image, inside), test::paletteColor("background", scheme)));
        });
        window->close();
    }

    // The background item promises the three-hour timer only where a user systemd manager
    // answers; elsewhere it says what the timer needs. A stand-in `systemctl` first on PATH
    // plays the manager. The second case is shot as whats-new-no-user-manager-*.png.
    void theBackgroundItemSaysWhetherTheTimerCanRun_data() {
        QTest::addColumn<bool>("managerAnswers");
        QTest::addColumn<QString>("expected");
        QTest::newRow("user manager") << true
                                      << "Brinquell sichert alle drei Stunden, auch wenn die App geschlossen ist. "
                                         "Abschalten lässt sich das in den Einstellungen.";
        QTest::newRow("no user manager")
            << false
            << "Die Sicherung im Hintergrund braucht einen systemd-Benutzerdienst, und hier ist keiner erreichbar. "
               "Solange Brinquell geöffnet ist, sichert die App selbst.";
    }

    void theBackgroundItemSaysWhetherTheTimerCanRun() {
        QFETCH(bool, managerAnswers);
        QFETCH(QString, expected);
        const auto bin = base_->path() / (managerAnswers ? "bin-answers" : "bin-no-manager");
        const auto log = bin / "calls.log";
        writeSystemctl(bin, managerAnswers);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QByteArray(bin.c_str()) + ':' + path);

        {
            WindowProgram program(false);
            QQuickItem* sheet = shownSheet(program);
            QVERIFY(sheet);
            // The sheet asked; its answer is in once the store's work is done.
            QTRY_VERIFY(std::filesystem::exists(log));
            program.backupSettings().waitForWork();
            QCoreApplication::processEvents();
            QQuickItem* item = findItem(sheet, QStringLiteral("whatsNewItem"));
            QCOMPARE(item->property("title").toString(), QStringLiteral("Sicherung im Hintergrund"));
            QTRY_COMPARE(item->property("body").toString(), expected);
            QCOMPARE(program.backupSettings().userManagerReachable(), managerAnswers);
            if (!managerAnswers) test::shootWindow(program, QStringLiteral("whats-new-no-user-manager"), [](const QImage&, ColorScheme) {});
            program.window()->close();
        }
        qputenv("PATH", path);
    }

    // Return, Enter and the button close the sheet alike, and the closing is recorded.
    void closingTheSheetRecordsIt_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("button") << 0;
    }

    void closingTheSheetRecordsIt() {
        QFETCH(int, key);
        WindowProgram program(false);
        QQuickItem* sheet = shownSheet(program);
        QVERIFY(sheet);
        QQuickWindow* window = program.window();
        if (key != 0) {
            QTest::keyClick(window, Qt::Key(key));
        } else {
            QQuickItem* button = findItem(sheet, QStringLiteral("whatsNewDone"));
            QTest::mouseClick(window, Qt::LeftButton, {},
                              button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        }
        QTRY_VERIFY(!program.appState().showWhatsNew());
        QTRY_VERIFY(!findItem(window->contentItem(), QStringLiteral("whatsNewSheet")));
        QTRY_COMPARE(file().boolean(settings::whatsNew20Shown), std::optional<bool>(true));
        QVERIFY(!sheetDueAtStart());
    }
};

QTEST_MAIN(WhatsNewTest)
#include "WhatsNewTest.moc"
