// The name the save form writes: the Markdown extension unless the name has one.
#include <QTest>

#include <filesystem>

#include "QmlDialogs.h"
#include "TestSupport.h"

using namespace brinquell;
namespace fs = std::filesystem;

class QmlDialogsTest : public QObject {
    Q_OBJECT

private slots:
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
