// The sidebar's list over a live library: a session file that grows while the program runs
// moves its row to the top through a move; nothing is reset and the selection stays.
#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "StoreContext.h"
#include "TestSupport.h"
#include "models/SidebarModel.h"
#include "platform/AppPaths.h"
#include "platform/SettingsFile.h"
#include "stores/CollectionStore.h"
#include "stores/LibraryStore.h"

using namespace brinquell;
namespace fs = std::filesystem;

namespace {

// Milliseconds, the upper limit of each wait below. The waits end as soon as their condition
// holds, so only a failing run takes this long.
constexpr int kTimeout = 20000;

// Opens in append mode, so the lines already there stay and the file only grows. The stream closes
// on return, which flushes the bytes before the caller starts to wait.
void append(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << bytes;
}

QStringList ids(const SidebarModel& m) {
    QStringList out;
    for (int i = 0; i < m.rowCount(); ++i) out << m.data(m.index(i), SidebarModel::IdRole).toString();
    return out;
}

}  // namespace

class SidebarLiveTest : public QObject {
    Q_OBJECT

    fs::path base_;

public:
    explicit SidebarLiveTest(fs::path base) : base_(std::move(base)) {}

private slots:
    void grownSessionMovesToTheTop() {
        fs::path projects = base_ / "projects";
        fs::create_directories(projects / "proj");
        auto file = [&](const char* stem) { return projects / "proj" / (std::string(stem) + ".jsonl"); };
        test::writeFile(file("newest"), test::sessionUserLine("n1", "Neueste", "2026-03-03T10:00:00Z"));
        test::writeFile(file("middle"), test::sessionUserLine("m1", "Mitte", "2026-03-02T10:00:00Z"));
        test::writeFile(file("oldest"), test::sessionUserLine("o1", "Älteste", "2026-03-01T10:00:00Z"));
        // Has to be set before the stores are built and reload() runs, so that the three files
        // above are what gets loaded.
        SettingsFile::standard().setString("codeProjectsPath", projects.string());

        test::StoreContext context;

        LibraryStore library(context.settings, context.errors);

        CollectionStore collections(base_ / "collections.json", context.settings, context.errors);
        SidebarModel model(library, collections);
        // Checks the model's consistency at every signal it sends and reports a breach as a
        // failure of the running test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        library.reload();
        QTRY_VERIFY_WITH_TIMEOUT(!library.isLoading() && library.isLive(), kTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 3, kTimeout);
        QCOMPARE(ids(model), (QStringList{"code:newest", "code:middle", "code:oldest"}));
        QCOMPARE(library.chatCount(), 3);
        // The selected row is one that the later move pushes down: middle goes from row 1 to row
        // 2.
        model.select(QStringLiteral("code:middle"));
        // A growth that keeps the order shows that the poller watches the files.
        append(file("middle"), test::sessionUserLine("m2", "Mitte", "2026-03-02T10:00:00Z"));
        // The first line written plus the appended one make two messages.
        QTRY_COMPARE_WITH_TIMEOUT(library.conversations().at("code:middle")->messages.size(), std::size_t(2),
                                  kTimeout);

        // The spies start after the load and the first growth, so they count only what the second
        // append causes.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

        append(file("oldest"), test::sessionUserLine("o2", "Jetzt neu", "2026-03-04T10:00:00Z"));
        // value(0) gives an empty string for an empty list, so the comparison can simply be tried
        // again.
        QTRY_COMPARE_WITH_TIMEOUT(ids(model).value(0), QStringLiteral("code:oldest"), kTimeout);

        QCOMPARE(ids(model), (QStringList{"code:oldest", "code:newest", "code:middle"}));
        QCOMPARE(reset.count(), 0);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(inserted.count(), 0);
        // The number of moves is left open; what matters is that the row came up by moving, with
        // no removal and insertion in its place.
        QVERIFY(moved.count() >= 1);
        QCOMPARE(model.selectedId(), QStringLiteral("code:middle"));
        QCOMPARE(model.data(model.index(2), SidebarModel::IsSelectedRole).toBool(), true);
    }
};

int main(int argc, char** argv) {
    // Static, so the folder outlives the application and the test object, which are destroyed when
    // main returns. The environment is set before the application object exists, because Qt may
    // read it while that is constructed.
    static test::TempDir base;
    test::isolateEnvironment(base.path());
    QGuiApplication app(argc, argv);
    SidebarLiveTest test(base.path());
    return QTest::qExec(&test, argc, argv);
}

#include "SidebarLiveTest.moc"
