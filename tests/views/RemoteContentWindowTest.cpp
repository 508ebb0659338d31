// Session text that holds markup with remote images, shown and hovered everywhere the window
// shows it (sidebar rows and their tooltips, search snippets, the transcript, the collection
// panel), makes no request to the host it names; nor does anything the QML engine is asked to
// load from another host. A local HTTP server logs every request it gets.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <functional>

#include <nlohmann/json.hpp>

#include "FixtureHome.h"
#include "LoopbackServer.h"
#include "QmlWarnings.h"
#include "TestSupport.h"
#include "WindowFixture.h"
#include "WindowProgram.h"
#include "WindowShots.h"
#include "model/ClaudeAIImporter.h"
#include "models/SidebarModel.h"
#include "platform/AppPaths.h"
#include "stores/AppState.h"
#include "stores/CollectionStore.h"
#include "stores/LibraryStore.h"
#include "texts/SessionText.h"

using namespace brinquell;
namespace fs = std::filesystem;

namespace {

constexpr int kTimeout = 30000;

}  // namespace

class RemoteContentWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> base_;
    test::WindowFixture fixture_;
    std::unique_ptr<test::LoopbackServer> server_;
    std::unique_ptr<WindowProgram> program_;
    std::string sessionId_;
    std::string chatId_;

    QQuickWindow* window() { return program_->window(); }
    LibraryStore& library() { return program_->library(); }
    AppState& state() { return program_->appState(); }

    template <typename T = QQuickItem>
    T* find(const char* name) { return test::namedItem<T>(window(), name); }
    QQuickItem* list() { return find("conversationList"); }
    SidebarModel* model() { return qobject_cast<SidebarModel*>(list()->property("model").value<QObject*>()); }
    QQuickItem* delegateOf(const std::string& id) {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(list(), "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item),
                                  Q_ARG(int, model()->rowOf(QString::fromStdString(id))));
        return item;
    }
    QPoint centreOf(QQuickItem* item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).center().toPoint();
    }

    // Markup that loads an image from the server, named after where it stands.
    std::string image(const std::string& name) const {
        return "<img src=\"" + server_->baseURL() + "/" + name + ".png\" width=\"40\" height=\"40\">";
    }

    // What the server got since the test function began, apart from the test's own requests.
    QStringList leaked() const {
        QStringList out;
        const auto requests = server_->requests();
        for (std::size_t i = before_; i < requests.size(); ++i)
            if (requests[i].target != "/barrier")
                out << QString::fromStdString(requests[i].method + " " + requests[i].target);
        return out;
    }
    std::size_t before_ = 0;

    // A request of the test's own, answered once the server has served everything asked of it
    // before: whatever the window asked for while the texts were shown has arrived by then.
    void barrier() {
        QNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(
            manager.get(QNetworkRequest(QUrl(QString::fromStdString(server_->baseURL() + "/barrier")))));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait(kTimeout));
    }

    // Rests the pointer on the row's title and waits for the tooltip that shows it whole.
    void hoverTitleOf(const std::string& id) {
        QQuickItem* row = nullptr;
        QTRY_VERIFY((row = delegateOf(id)));
        auto* title = row->findChild<QQuickItem*>(QStringLiteral("rowTitle"));
        QVERIFY(title);
        QVERIFY2(title->property("truncated").toBool(), qPrintable(title->property("text").toString()));
        QTest::mouseMove(window(), centreOf(title));
        const QString whole = SessionText::isolated(model()->titleAt(model()->rowOf(QString::fromStdString(id))));
        QTRY_COMPARE_WITH_TIMEOUT(test::shownToolTip(window()), whole, kTimeout);
        QTest::mouseMove(window(), QPoint(window()->width() - 5, window()->height() - 5));
        QTRY_VERIFY(test::shownToolTip(window()).isEmpty());
    }

private slots:
    void initTestCase() {
        server_ = std::make_unique<test::LoopbackServer>();
        base_ = std::make_unique<test::TempDir>();
        fixture_ = test::prepareWindowTest(base_->path());

        // A Claude Code session whose first prompt (and so its title) and answer hold images of
        // the server, in markup and in Markdown.
        const std::string cli = "7a6b5c4d-3e2f-4a1b-9c8d-7e6f5a4b3c2d";
        test::SessionLines lines(Date::fromUnix(Date::now().unixTime() - 600));
        lines.user(image("title") + " Bitte prüfe die Zugangsdaten im Quelltext der Seite sorgfältig " +
                   image("prompt"))
            .assistant("Erledigt. " + image("answer") + "\n\n![Logo](" + server_->baseURL() + "/markdown.png)");
        test::writeFile(fixture_.projects / "-home-nutzer-web" / (cli + ".jsonl"), lines.bytes());
        sessionId_ = "code:" + cli;

        // A claude.ai chat whose name holds one.
        const fs::path exportFolder = base_->path() / "hostile-export";
        chatId_ = test::writeClaudeAIExport(exportFolder, 1,
                                            image("chat-title") + " Ein langer Titel, der in der Zeile abgeschnitten wird")[0];
        ClaudeAIImporter::importExport(exportFolder, AppPaths::subdir("exports"));

        program_ = std::make_unique<WindowProgram>(false);
        QVERIFY(program_->load());
        QVERIFY(window());
        QTRY_VERIFY_WITH_TIMEOUT(library().conversations().count(sessionId_), kTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(library().conversations().count(chatId_), kTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(!library().isLoading(), kTimeout);
        find<QObject>("dialogHost")->setProperty("showsDialogs", false);
        window()->resize(1320, 860);
        QTRY_COMPARE(window()->height(), 860);
    }

    void init() { before_ = server_->requests().size(); }

    void cleanupTestCase() {
        program_.reset();
        server_.reset();
    }

    void theEngineReachesNoOtherHost() {
        QNetworkAccessManager* manager = program_->engine().networkAccessManager();
        QVERIFY(manager);
        for (const char* path : {"/direct.png", "/again.txt"}) {
            std::unique_ptr<QNetworkReply> reply(
                manager->get(QNetworkRequest(QUrl(QString::fromStdString(server_->baseURL()) + QLatin1String(path)))));
            QSignalSpy finished(reply.get(), &QNetworkReply::finished);
            QVERIFY(reply->isFinished() || finished.wait(kTimeout));
            QVERIFY(reply->error() != QNetworkReply::NoError);
        }
        // Local files stay readable.
        const fs::path local = base_->path() / "local.txt";
        test::writeFile(local, "lokal");
        std::unique_ptr<QNetworkReply> reply(manager->get(QNetworkRequest(QUrl::fromLocalFile(QString::fromStdString(local.string())))));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(reply->isFinished() || finished.wait(kTimeout));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->readAll(), QByteArray("lokal"));

        barrier();
        QVERIFY2(leaked().isEmpty(), qPrintable(leaked().join(QLatin1String(", "))));
    }

    void sessionTextShownAndHoveredLoadsNothing() {
        // The rows and their tooltips, which show a cut title whole.
        state().setMode(AppState::Mode::Chats);
        QTRY_VERIFY_WITH_TIMEOUT(model()->rowOf(QString::fromStdString(sessionId_)) >= 0, kTimeout);
        hoverTitleOf(sessionId_);
        hoverTitleOf(chatId_);
        barrier();
        QVERIFY2(leaked().isEmpty(), qPrintable(leaked().join(QLatin1String(", "))));

        // A search whose snippet holds the markup.
        library().setQuery(QStringLiteral("Zugangsdaten"));
        QTRY_VERIFY_WITH_TIMEOUT(!library().isSearching() && model()->rowCount() == 1, kTimeout);
        QQuickItem* row = nullptr;
        QTRY_VERIFY((row = delegateOf(sessionId_)));
        auto* snippet = row->findChild<QQuickItem*>(QStringLiteral("rowSnippet"));
        QTRY_VERIFY(snippet && snippet->isVisible());
        QVERIFY2(snippet->property("text").toString().contains(QLatin1String("&lt;img")),
                 qPrintable(snippet->property("text").toString()));
        barrier();
        QVERIFY2(leaked().isEmpty(), qPrintable(leaked().join(QLatin1String(", "))));

        // The transcript, and the chat in the collection panel.
        state().setSelectedConversationId(QString::fromStdString(sessionId_));
        QTRY_VERIFY_WITH_TIMEOUT(find("conversationTitle") && find("conversationTitle")->isVisible(), kTimeout);
        program_->collections().add(QString::fromStdString(sessionId_));
        program_->collections().add(QString::fromStdString(chatId_));
        state().setShowCollection(true);
        QTRY_VERIFY_WITH_TIMEOUT(find("itemTitle") && find("itemTitle")->isVisible(), kTimeout);
        test::shootWindow(*program_, QStringLiteral("remote-content"), [](const QImage&, ColorScheme) {});

        library().setQuery(QString());
        state().setSelectedConversationId(QString::fromStdString(chatId_));
        QTRY_VERIFY_WITH_TIMEOUT(find("conversationTitle")->property("text").toString().contains(QLatin1String("<img")),
                                 kTimeout);

        barrier();
        QVERIFY2(leaked().isEmpty(), qPrintable(leaked().join(QLatin1String(", "))));
    }
};

QTEST_MAIN(RemoteContentWindowTest)
#include "RemoteContentWindowTest.moc"
