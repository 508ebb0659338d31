// The dialogs' queue without a window: requests come up one at a time in the order asked, each
// answer reaches its own caller, and the next request comes up only once an answer has been
// handled. And the name the save form writes: the Markdown extension unless the name has one.
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <optional>

#include "QmlDialogs.h"
#include "TestSupport.h"

using namespace brinquell;
namespace fs = std::filesystem;

namespace {

Dialogs::Question question(const QString& message) {
    return {QStringLiteral("Frage"), message, {QStringLiteral("Ja"), QStringLiteral("Nein")}};
}

Dialogs::OpenRequest folderRequest() {
    Dialogs::OpenRequest request;
    request.title = QStringLiteral("Ordner wählen");
    request.folder = "/tmp";
    request.files = false;
    request.folders = true;
    return request;
}

}  // namespace

class QmlDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // A question, a chooser and a message asked at once: one signal at a time, each answer to its
    // own caller, the next on the turn after the answer.
    void requestsComeUpOneAtATimeInTheOrderAsked() {
        QmlDialogs dialogs;
        QSignalSpy questions(&dialogs, &QmlDialogs::questionRequested);
        QSignalSpy opens(&dialogs, &QmlDialogs::openRequested);
        QSignalSpy messages(&dialogs, &QmlDialogs::messageRequested);
        std::optional<std::optional<int>> answer;
        std::optional<std::optional<fs::path>> chosen;
        bool closed = false;
        dialogs.ask(question(QStringLiteral("Behalten?")), [&](std::optional<int> a) { answer = a; });
        dialogs.chooseToOpen(folderRequest(), [&](std::optional<fs::path> p) { chosen = p; });
        dialogs.showMessage(QStringLiteral("Fertig"), QStringLiteral("Alles erledigt."), [&] { closed = true; });
        QCOMPARE(dialogs.pendingCount(), 3);
        QCOMPARE(questions.count(), 1);
        QCOMPARE(opens.count() + messages.count(), 0);
        QCOMPARE(questions[0][2].toString(), QStringLiteral("Behalten?"));
        QCOMPARE(dialogs.shownToken(), questions[0][0].toInt());

        dialogs.answerShown(1);
        QCOMPARE(*answer, std::optional<int>(1));
        // The dialog that answered closes before the next request comes up.
        QCOMPARE(dialogs.shownToken(), 0);
        QCOMPARE(opens.count(), 0);
        QTRY_COMPARE(opens.count(), 1);
        QCOMPARE(opens[0][1].toString(), QStringLiteral("Ordner wählen"));
        QCOMPARE(opens[0][6].toBool(), true);

        dialogs.chooseShown(QUrl::fromLocalFile(QStringLiteral("/tmp/ablage")));
        QCOMPARE(*chosen, std::optional<fs::path>("/tmp/ablage"));
        QTRY_COMPARE(messages.count(), 1);
        // A message is closed by any answer.
        dialogs.answerShown(-1);
        QVERIFY(closed);
        QCOMPARE(dialogs.pendingCount(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(questions.count() + opens.count() + messages.count(), 3);
    }

    // A request asked while an answer is handled (a question that leads to the next) waits for
    // the turn after it, and a dismissed question answers nothing.
    void aRequestAskedFromAnAnswerWaitsItsTurn() {
        QmlDialogs dialogs;
        QSignalSpy questions(&dialogs, &QmlDialogs::questionRequested);
        std::optional<std::optional<int>> second;
        dialogs.ask(question(QStringLiteral("Erste?")), [&](std::optional<int>) {
            dialogs.ask(question(QStringLiteral("Zweite?")), [&](std::optional<int> a) { second = a; });
        });
        dialogs.answerShown(0);
        QCOMPARE(questions.count(), 1);
        QTRY_COMPARE(questions.count(), 2);
        QCOMPARE(questions[1][2].toString(), QStringLiteral("Zweite?"));
        dialogs.answerShown(-1);
        QVERIFY(!second->has_value());
    }

    // Answered by its token (as a test that keeps the host from showing does): a waiting request
    // leaves the queue without ever coming up; an answer of the wrong kind, or a second one,
    // changes nothing; closed() dismisses any kind.
    void answersByTokenReachTheirOwnCaller() {
        QmlDialogs dialogs;
        QSignalSpy questions(&dialogs, &QmlDialogs::questionRequested);
        QSignalSpy opens(&dialogs, &QmlDialogs::openRequested);
        QSignalSpy saves(&dialogs, &QmlDialogs::saveRequested);
        std::optional<std::optional<int>> first;
        std::optional<std::optional<fs::path>> opened, saved;
        dialogs.ask(question(QStringLiteral("Erste?")), [&](std::optional<int> a) { first = a; });
        dialogs.chooseToOpen(folderRequest(), [&](std::optional<fs::path> p) { opened = p; });
        dialogs.chooseToSave({QStringLiteral("Sichern"), "/tmp", QStringLiteral("x.md"), {}},
                             [&](std::optional<fs::path> p) { saved = p; });
        const int firstToken = questions[0][0].toInt();
        const int openToken = firstToken + 1;

        dialogs.answered(openToken, 0);  // a chooser is not answered by a button
        QVERIFY(!opened);
        dialogs.chosen(openToken, QUrl::fromLocalFile(QStringLiteral("/tmp/frueh")));
        QCOMPARE(*opened, std::optional<fs::path>("/tmp/frueh"));
        QCOMPARE(dialogs.shownToken(), firstToken);

        dialogs.closed(firstToken);
        QVERIFY(!first->has_value());
        dialogs.answered(firstToken, 0);  // answered already
        QVERIFY(!first->has_value());

        // The chooser answered early never comes up; the save does.
        QTRY_COMPARE(saves.count(), 1);
        QCOMPARE(opens.count(), 0);
        dialogs.chooseShown(QUrl());
        QCOMPARE(*saved, std::optional<fs::path>());
        QCOMPARE(dialogs.pendingCount(), 0);
    }

    // Only Markdown is written: a name keeps its ending when it is one of the types offered, in
    // any case; every other name, a dot in it or not, gets the first type's extension.
    void aSavedNameGetsTheMarkdownExtensionUnlessItHasOne_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        // clang-format off
        QTest::newRow("no extension") << "notes" << "notes.md";
        QTest::newRow("a version number") << "notes v1.2" << "notes v1.2.md";
        QTest::newRow("dots inside") << "2026.12.17 Protokoll" << "2026.12.17 Protokoll.md";
        QTest::newRow("a trailing dot") << "entwurf." << "entwurf.md";
        QTest::newRow("another extension") << "notiz.txt" << "notiz.txt.md";
        QTest::newRow("md inside") << "archiv.md.bak" << "archiv.md.bak.md";
        QTest::newRow(".md") << "notes.md" << "notes.md";
        QTest::newRow(".MD") << "Notes.MD" << "Notes.MD";
        QTest::newRow(".markdown") << "notes v1.2.markdown" << "notes v1.2.markdown";
        QTest::newRow(".Markdown") << "notes.Markdown" << "notes.Markdown";
        QTest::newRow("a path") << "unterwegs/notes v1.2" << "unterwegs/notes v1.2.md";
        // clang-format on
    }

    void aSavedNameGetsTheMarkdownExtensionUnlessItHasOne() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        test::TempDir dir;
        std::filesystem::create_directories(dir.path() / "unterwegs");
        const QUrl folder = QUrl::fromLocalFile(QString::fromStdString(dir.path().string()));
        const QVariant filters = QStringList{QStringLiteral("Markdown (*.md *.markdown)")};
        QCOMPARE(QmlDialogs::saveCheck(folder, typed, filters), QStringLiteral("ok"));
        QCOMPARE(QmlDialogs::saveLocation(folder, typed, filters).toLocalFile(),
                 QString::fromStdString((dir.path() / written.toStdString()).string()));
    }
};

QTEST_GUILESS_MAIN(QmlDialogsTest)
#include "QmlDialogsTest.moc"
