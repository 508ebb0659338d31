#include <QQmlComponent>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "QmlWarnings.h"
#include "TestSupport.h"
#include "WindowProgram.h"
#include "platform/SettingsFile.h"
#include "platform/SettingsKeys.h"
#include "stores/AppState.h"
#include "stores/Settings.h"

using namespace brinquell;

// The what's-new sheet comes up at every start of the window until it has been closed once.
class WhatsNewTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> base_;

    static SettingsFile& file() { return SettingsFile::standard(); }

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
    void initTestCase() {
        base_ = std::make_unique<test::TempDir>();
        test::isolateEnvironment(base_->path());
        test::failOnQmlWarnings();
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
};

QTEST_MAIN(WhatsNewTest)
#include "WhatsNewTest.moc"
