#include <QKeySequence>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "WindowShots.h"
#include "app/AppLanguageSetting.h"
#include "stores/LibraryStore.h"
#include "stores/Settings.h"

using namespace brinquell;

// English chosen in the settings: after a restart of the window its menus (with access keys of
// their own) and the sidebar speak English; back to German after the next restart.
class EnglishWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> base_;
    std::unique_ptr<WindowProgram> program_;

    void start() {
        program_ = std::make_unique<WindowProgram>(false);
        QVERIFY(program_->load());
        QTRY_VERIFY_WITH_TIMEOUT(!program_->library().isLoading(), 60000);
    }

    // Stores the choice as the settings tab does, and starts the window anew.
    void restartIn(AppLanguageSetting::Language language) {
        AppLanguageSetting::apply(program_->settings(), language);
        program_.reset();  // waits for the settings write
        start();
    }

    QString text(const char* objectName, const char* property) {
        QObject* root = program_->engine().rootObjects().value(0);
        QObject* o = root ? root->findChild<QObject*>(QLatin1String(objectName)) : nullptr;
        if (!o && program_->window()) o = program_->window()->contentItem()->findChild<QObject*>(QLatin1String(objectName));
        return o ? o->property(property).toString() : QStringLiteral("(%1 missing)").arg(QLatin1String(objectName));
    }

private slots:
    void initTestCase() {
        base_ = std::make_unique<test::TempDir>();
        test::prepareWindowTest(base_->path());
        start();
    }

    void cleanupTestCase() {
        program_.reset();
        AppLanguageSetting::installCatalogues(false);
    }

    void menusAndSidebarFollowTheChosenLanguage() {
        QCOMPARE(text("settingsAction", "text"), QStringLiteral("&Einstellungen …"));
        QCOMPARE(text("searchInput", "placeholderText"), QStringLiteral("Chats durchsuchen"));

        restartIn(AppLanguageSetting::Language::english);
        QCOMPARE(text("settingsAction", "text"), QStringLiteral("&Settings …"));
        QCOMPARE(text("searchInput", "placeholderText"), QStringLiteral("Search chats"));
        // The English menus have access keys of their own, none taken twice.
        const QStringList problems = test::mnemonicProblems(program_->window());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        // Qt's own texts are English too (no German key names).
        QCOMPARE(QKeySequence(QStringLiteral("Ctrl+D")).toString(QKeySequence::NativeText), QStringLiteral("Ctrl+D"));
        const QString path = QStringLiteral(BRINQUELL_SCREENSHOT_DIR "/main-english-light.png");
        program_->window()->resize(1320, 860);
        QTRY_COMPARE(program_->window()->width(), 1320);
        program_->window()->requestUpdate();
        QVERIFY(program_->window()->grabWindow().save(path));

        restartIn(AppLanguageSetting::Language::system);
        QCOMPARE(text("settingsAction", "text"), QStringLiteral("&Einstellungen …"));
        QCOMPARE(QKeySequence(QStringLiteral("Ctrl+D")).toString(QKeySequence::NativeText), QStringLiteral("Strg+D"));
    }
};

QTEST_MAIN(EnglishWindowTest)
#include "EnglishWindowTest.moc"
