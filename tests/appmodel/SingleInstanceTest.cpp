#include <QProcess>
#include <QTest>

#include "TestSupport.h"

class SingleInstanceTest : public QObject {
    Q_OBJECT

private:
    static QString probe() { return QStringLiteral(BRINQUELL_SUPPORT_BIN_DIR "/single_instance_probe"); }

    static QString firstLine(QProcess& p) {
        while (!p.canReadLine())
            if (!p.waitForReadyRead(30000)) return {};
        return QString::fromUtf8(p.readLine()).trimmed();
    }

private slots:
    void aSecondStartHandsOverAndEnds() {
        brinquell::test::TempDir dir;
        const QString folder = QString::fromStdString(dir.path().string());

        QProcess first;
        first.start(probe(), {folder});
        QCOMPARE(firstLine(first), QStringLiteral("primary"));

        QProcess second;
        second.start(probe(), {folder});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(second.readAllStandardOutput()).trimmed(), QStringLiteral("handedOver"));
        QCOMPARE(second.exitCode(), 0);

        // The running one heard the request and came forward.
        QCOMPARE(firstLine(first), QStringLiteral("activated"));
        QVERIFY(first.waitForFinished(30000));
        QCOMPARE(first.exitCode(), 0);

        // Its lock went with it; the socket file it left behind does not stop the next start.
        QProcess third;
        third.start(probe(), {folder});
        QCOMPARE(firstLine(third), QStringLiteral("primary"));
        third.kill();
        third.waitForFinished(30000);
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
