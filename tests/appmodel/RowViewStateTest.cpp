// What the transcript's rows keep open or confirmed lives in one store keyed by row, so that a
// recycled delegate shows the state of the row it shows now.
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

#include "stores/RowViewState.h"

using namespace brinquell;

class RowViewStateTest : public QObject {
    Q_OBJECT

private slots:
    void aReusedDelegateShowsTheStateOfItsNewRow() {
        RowViewState store;
        RowViewStateEntry delegate;
        delegate.setStore(&store);
        delegate.setKey("m1#activity0");
        QSignalSpy changed(&delegate, &RowViewStateEntry::stateChanged);
        delegate.toggle();
        QVERIFY(delegate.expanded());
        QCOMPARE(changed.count(), 1);

        // Scrolled away: the delegate now shows another row, which is closed.
        delegate.setKey("m7#activity2");
        QVERIFY(!delegate.expanded());
        // A different delegate picks up the first row when it scrolls back in.
        RowViewStateEntry other;
        other.setKey("m1#activity0");
        other.setStore(&store);
        QVERIFY(other.expanded());
        // And the first delegate, reused for it again, shows it open too.
        delegate.setKey("m1#activity0");
        QVERIFY(delegate.expanded());

        // Closing through one delegate is seen by every one bound to that row.
        QSignalSpy otherChanged(&other, &RowViewStateEntry::stateChanged);
        delegate.setExpanded(false);
        QVERIFY(!other.expanded());
        QCOMPARE(otherChanged.count(), 1);
    }

    void partsOfARowAreKeptApart() {
        RowViewState store;
        store.setExpanded("u1/attachment/0", true);
        store.setExpanded("a1#2/tool/1", true);
        QVERIFY(store.isExpanded("u1/attachment/0"));
        QVERIFY(!store.isExpanded("u1/attachment/1"));
        QVERIFY(store.isExpanded("a1#2/tool/1"));
        QVERIFY(!store.isExpanded("a1#2"));
        store.setExpanded("", true);   // a delegate without a row yet keeps nothing
        QVERIFY(!store.isExpanded(""));

        RowViewStateEntry entry;
        entry.setStore(&store);
        entry.setKey("u1/attachment/0");
        QSignalSpy changed(&entry, &RowViewStateEntry::stateChanged);
        store.clear();   // another conversation
        QVERIFY(!entry.expanded());
        QCOMPARE(changed.count(), 1);
    }

    void copiedEndsWithTheResetOfItsOwnPress() {
        RowViewState store;
        std::vector<std::pair<int, std::function<void()>>> resets;
        store.setScheduleForTesting([&](int ms, std::function<void()> reset) { resets.emplace_back(ms, std::move(reset)); });
        RowViewStateEntry code;
        code.setStore(&store);
        code.setKey("a1#0/code/0");

        code.markCopied();
        QVERIFY(code.copied());
        code.markCopied();   // pressed again before the first reset
        QCOMPARE(resets.size(), 2u);
        QCOMPARE(resets[0].first, 1500);
        resets[0].second();  // the first press's reset ends it, although a later press came
        QVERIFY(!code.copied());
        resets[1].second();
        QVERIFY(!code.copied());

        // Another row's button is not affected.
        store.markCopied("a1#0/code/1");
        QVERIFY(!code.copied());
        QVERIFY(store.isCopied("a1#0/code/1"));
    }

    void copyPutsExactlyTheTextOnTheClipboard() {
        RowViewState store;
        store.setScheduleForTesting([](int, std::function<void()>) {});
        RowViewStateEntry code;
        code.setStore(&store);
        code.setKey("a1#0/code/0");
        QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
        const QString text = QStringLiteral("  int main() {\n\treturn 0; // <b>&amp;\n}\n");
        code.copy(text);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QVERIFY(code.copied());
    }

    void anEntryOutlivesItsStore() {
        RowViewStateEntry entry;
        entry.setKey("x");
        {
            RowViewState store;
            entry.setStore(&store);
            entry.setExpanded(true);
            QVERIFY(entry.expanded());
        }
        QVERIFY(!entry.expanded());
        entry.setExpanded(true);   // no store: nothing happens
        entry.markCopied();
        QVERIFY(!entry.copied());
    }
};

QTEST_MAIN(RowViewStateTest)
#include "RowViewStateTest.moc"
