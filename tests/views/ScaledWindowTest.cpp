// The window at a scale other than 1, as on a HiDPI laptop (ctest runs it with QT_SCALE_FACTOR
// 2 and again with 1.5): every symbol of the favourites, the collection panel and the handover
// sheet keeps its set size inside rows, layouts and buttons, and is drawn at the screen's
// density; a button with a symbol is as tall as the buttons beside it. Light and dark PNGs
// scale<factor>-favourites-*, scale<factor>-collection-panel-* and scale<factor>-handover-*
// land under screenshots/.
#include <QDateTime>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "TestSupport.h"
#include "WindowFixture.h"
#include "WindowProgram.h"
#include "WindowShots.h"
#include "platform/SettingsFile.h"
#include "platform/SettingsKeys.h"
#include "stores/AppState.h"
#include "stores/FavoritesStore.h"

using namespace brinquell;
namespace fs = std::filesystem;

namespace {

constexpr int kTimeout = 60000;

Favorite favourite(std::string id, std::string conversation, ChatRole role, std::string text) {
    Favorite f;
    f.id = id;
    f.conversationId = std::move(conversation);
    f.messageId = std::move(id);
    f.role = role;
    f.text = std::move(text);
    f.conversationTitle = "Theme-Arbeit";
    f.messageDate = Date::fromUnix(QDateTime::currentSecsSinceEpoch() - 86400.0);
    f.addedAt = Date::now();
    return f;
}

}  // namespace

class ScaledWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> base_;
    test::WindowFixture fixture_;
    std::unique_ptr<WindowProgram> program_;
    fs::path claude_;
    qreal scale_ = 1;

    QQuickWindow* window() { return program_->window(); }
    AppState& state() { return program_->appState(); }
    QQuickItem* find(const char* name) { return test::namedItem(window(), name); }
    QString shotName(const char* screen) {
        return QStringLiteral("scale%1-%2").arg(QString::number(scale_), QLatin1String(screen));
    }

    // Every symbol shown inside `root`, as `Icon` draws it (an image of the icon provider with
    // its set `size`): its size in the window is its set size, and so is its natural size, which
    // is the drawing's pixels over the screen's pixel ratio: a drawing made at a lower density
    // would be smaller, one made at the ratio twice over larger.
    int checkSymbols(QQuickItem* root, const char* where, QStringList& wrong) {
        int checked = 0;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!item->isVisible() || item->opacity() <= 0) return;
            const QVariant size = item->property("size");
            if (item->inherits("QQuickImage") && size.isValid() &&
                item->property("source").toUrl().toString().startsWith(QLatin1String("image://icon/"))) {
                const qreal set = size.toReal();
                auto near = [set](qreal value) { return std::abs(value - set) <= 0.5; };
                if (near(item->width()) && near(item->height()) && near(item->implicitWidth()) &&
                    near(item->implicitHeight()))
                    ++checked;
                else
                    wrong << QStringLiteral("%1: %2 in a %3, set %4: %5x%6, natural %7x%8")
                                 .arg(QLatin1String(where), item->property("name").toString(),
                                      QLatin1String(item->parentItem()->metaObject()->className()))
                                 .arg(set)
                                 .arg(item->width())
                                 .arg(item->height())
                                 .arg(item->implicitWidth())
                                 .arg(item->implicitHeight());
            }
            for (QQuickItem* child : item->childItems()) walk(child);
        };
        walk(root);
        return checked;
    }
    void expectSymbols(QQuickItem* root, const char* where, int atLeast) {
        QStringList wrong;
        const int checked = checkSymbols(root, where, wrong);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        QVERIFY2(checked >= atLeast, qPrintable(QStringLiteral("%1: %2 symbols").arg(QLatin1String(where)).arg(checked)));
    }

    // The items of that name drawn inside `root`, also those a list made.
    static QList<QQuickItem*> drawn(QQuickItem* root, const QString& name) {
        QList<QQuickItem*> found;
        for (QQuickItem* child : root->childItems()) {
            if (child->objectName() == name) found << child;
            found << drawn(child, name);
        }
        return found;
    }

    // Buttons side by side stand equally tall, whatever symbol one of them carries.
    void sameHeight(std::initializer_list<const char*> names, QQuickItem* in) {
        QList<QQuickItem*> buttons;
        for (const char* name : names) {
            QQuickItem* button = in->findChild<QQuickItem*>(QLatin1String(name));
            QVERIFY2(button && button->isVisible(), name);
            buttons << button;
        }
        for (QQuickItem* button : buttons)
            QVERIFY2(std::abs(button->height() - buttons.front()->height()) <= 1,
                     qPrintable(QStringLiteral("%1 %2 tall beside %3 %4")
                                    .arg(button->objectName())
                                    .arg(button->height())
                                    .arg(buttons.front()->objectName())
                                    .arg(buttons.front()->height())));
    }

    void play(const std::string& variables) {
        test::writeFile(claude_, "#!/bin/sh\n" + variables + "\nexport FAKE_CLAUDE_SCENARIO FAKE_CLAUDE_PIECES\nexec '" +
                                     (fs::path(BRINQUELL_SUPPORT_BIN_DIR) / "claude").string() + "' \"$@\"\n");
        ::chmod(claude_.c_str(), 0755);
    }
    void openSheet() {
        state().setShowCollection(true);
        QQuickItem* button = find("documentButton");
        button->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window(), Qt::Key_Space);
        QTRY_VERIFY(find("handoverSheet") && find("handoverSheet")->isVisible());
    }
    void closeSheet() {
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!find("handoverSheet") || !find("handoverSheet")->isVisible());
    }

private slots:
    void initTestCase() {
        base_ = std::make_unique<test::TempDir>();
        fixture_ = test::prepareWindowTest(base_->path());
        claude_ = base_->path() / "bin" / "claude";
        fs::create_directories(claude_.parent_path());
        SettingsFile::standard().setString(settings::cliPath, claude_.string());

        program_ = std::make_unique<WindowProgram>(false);
        test::openCollectionWindow(*program_, fixture_, kTimeout);
        if (QTest::currentTestFailed()) return;
        scale_ = window()->devicePixelRatio();
        if (qFuzzyCompare(scale_, 1.0)) QSKIP("meant for a scale other than 1: ctest sets QT_SCALE_FACTOR");
        program_->favorites().toggle(favourite("scaled-user", fixture_.chatId, ChatRole::user,
                                               "Wie groß sind die Symbole bei doppelter Skalierung?"));
        Favorite answer = favourite("scaled-answer", fixture_.richId, ChatRole::assistant,
                                    "So groß wie bei einfacher Skalierung, nur schärfer.");
        answer.note = "Bei 150 % nachsehen";
        program_->favorites().toggle(answer);
    }

    void cleanupTestCase() { program_.reset(); }

    // The header's star, the authors' symbols, the note's and the actions' symbols.
    void favouritesSymbolsKeepTheirSize() {
        state().setShowCollection(false);
        state().setMode(AppState::Mode::Favorites);
        QTRY_VERIFY(find("favoritesView") && find("favoritesView")->isVisible());
        QQuickItem* cards = find("favoriteCards");
        QTRY_VERIFY(cards && drawn(cards, QStringLiteral("authorSymbol")).size() >= 2);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (auto* view : drawn(cards, QStringLiteral("cardMarkdown")))
                    if (view->isVisible() && !view->property("ready").toBool()) return false;
                return true;
            }(),
            kTimeout);
        test::shootWindow(*program_, shotName("favourites"), [&](const QImage& image, ColorScheme) {
            // The shot has the screen's pixels.
            QCOMPARE(image.width(), qRound(window()->width() * scale_));
            expectSymbols(find("favoritesView"), "favourites", 10);
        });
        state().setMode(AppState::Mode::Chats);
    }

    // The panel's tray, the collection menu's arrow, the items' sources, the two handover
    // buttons and the earlier results' rows.
    void collectionPanelSymbolsKeepTheirSize() {
        state().setShowCollection(true);
        QQuickItem* panel = find("collectionPanel");
        QTRY_VERIFY(panel && panel->isVisible());
        QTRY_VERIFY(find("earlierResults") && find("earlierResults")->property("count").toInt() > 0);
        test::shootWindow(*program_, shotName("collection-panel"), [&](const QImage&, ColorScheme) {
            expectSymbols(panel, "collection panel", 6);
        });
        sameHeight({"documentButton", "promptButton"}, panel);
    }

    // The sheet's document symbol and status, its actions ("Kopieren & Claude öffnen" as tall
    // as "Kopieren"), and the warning of a failed run.
    void handoverSheetSymbolsKeepTheirSize() {
        play("FAKE_CLAUDE_SCENARIO=pieces FAKE_CLAUDE_PIECES='# Übergabe|\n\nDas Theme steht.\n'");
        openSheet();
        QQuickItem* sheet = find("handoverSheet");
        QTRY_COMPARE_WITH_TIMEOUT(sheet->findChild<QQuickItem*>(QStringLiteral("handoverStatusText"))
                                      ->property("text").toString(),
                                  QStringLiteral("Fertig – du kannst den Text noch bearbeiten"), kTimeout);
        test::shootWindow(*program_, shotName("handover"), [&](const QImage&, ColorScheme) {
            expectSymbols(sheet, "handover sheet", 4);
        });
        sameHeight({"copyResult", "saveResult", "openClaude"}, sheet);
        closeSheet();

        play("FAKE_CLAUDE_SCENARIO=error FAKE_CLAUDE_PIECES='# Übergabe|\n\nDer Stand bis hierher'");
        openSheet();
        sheet = find("handoverSheet");
        QTRY_VERIFY_WITH_TIMEOUT(sheet->findChild<QQuickItem*>(QStringLiteral("handoverError"))->isVisible(), kTimeout);
        expectSymbols(sheet->findChild<QQuickItem*>(QStringLiteral("handoverError")), "handover error", 1);
        expectSymbols(sheet, "failed handover sheet", 5);
        closeSheet();
    }
};

QTEST_MAIN(ScaledWindowTest)
#include "ScaledWindowTest.moc"
