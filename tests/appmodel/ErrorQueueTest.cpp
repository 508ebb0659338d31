/*
 * Checks that a queue shows one error text at a time, in the order reported, and that
 * currentChanged fires when the shown text changes. Reporting fills the queue, and dismissing
 * moves on to the next text or to an empty one.
 */
#include <QSignalSpy>
#include <QTest>

#include "stores/ErrorQueue.h"

using namespace brinquell;

class ErrorQueueTest : public QObject {
    Q_OBJECT

private slots:
    void oneAtATimeInOrderWithoutRepeats() {
        ErrorQueue queue;
        QSignalSpy changed(&queue, &ErrorQueue::currentChanged);
        queue.report(QString());  // nothing to say
        QVERIFY(queue.current().isEmpty());
        QCOMPARE(changed.count(), 0);

        queue.report(QStringLiteral("eins"));
        queue.report(QStringLiteral("zwei"));
        queue.report(QStringLiteral("eins"));  // still shown: not queued again
        QCOMPARE(queue.current(), QStringLiteral("eins"));
        // "zwei" waits behind "eins", so queueing it sends no signal.
        QCOMPARE(changed.count(), 1);

        queue.dismiss();
        QCOMPARE(queue.current(), QStringLiteral("zwei"));
        queue.report(QStringLiteral("eins"));  // dismissed before: a new failure is shown again
        queue.dismiss();
        QCOMPARE(queue.current(), QStringLiteral("eins"));
        queue.dismiss();
        QVERIFY(queue.current().isEmpty());
        // The four changes are "eins", "zwei", "eins" again and the empty text.
        QCOMPARE(changed.count(), 4);
        queue.dismiss();  // nothing left: no notification
        QCOMPARE(changed.count(), 4);
    }
};

QTEST_GUILESS_MAIN(ErrorQueueTest)
#include "ErrorQueueTest.moc"
