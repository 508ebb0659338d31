// Session text where the window shows it: each piece in a bidi isolate of its own, so that a
// direction mark in a project folder's name or a title cannot turn the text around it.
#include <QDateTime>
#include <QFont>
#include <QTest>
#include <QTimeZone>

#include "TextOrder.h"
#include "models/SidebarModel.h"
#include "texts/ConversationHeaderText.h"
#include "texts/SessionText.h"

using namespace brinquell;

namespace {

const QString kFsi(QChar(0x2068)), kPdi(QChar(0x2069));

}  // namespace

class SessionTextTest : public QObject {
    Q_OBJECT

private slots:
    void aPieceIsIsolatedOnOneLine_data() {
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QString>("isolated");
        const QString rlo(QChar(0x202E)), rle(QChar(0x202B)), lro(QChar(0x202D)), lre(QChar(0x202A));
        const QString rli(QChar(0x2067));
        QTest::newRow("empty stays empty") << QString() << QString();
        QTest::newRow("plain") << "brinquell" << kFsi + "brinquell" + kPdi;
        QTest::newRow("an override keeps its direction, not its reversal")
            << "Titel " + rlo + "RTL" << kFsi + "Titel " + rle + "RTL" + kPdi;
        QTest::newRow("left-to-right override") << lro + "x" << kFsi + lre + "x" + kPdi;
        QTest::newRow("a stray isolate end would close ours")
            << "a" + kPdi + rlo + "b" << kFsi + "a" + rle + "b" + kPdi;
        QTest::newRow("its own isolates are closed inside")
            << rli + "a" + kFsi + "b" << kFsi + rli + "a" + kFsi + "b" + kPdi + kPdi + kPdi;
        QTest::newRow("matched isolates stay") << rli + "a" + kPdi + "b" << kFsi + rli + "a" + kPdi + "b" + kPdi;
        QTest::newRow("paragraph breaks show as blanks")
            << QString::fromUtf8("a\nb\r\nc\u2029d\u0085e") << kFsi + QString::fromUtf8("a b  c d e") + kPdi;
    }
    void aPieceIsIsolatedOnOneLine() {
        QFETCH(QString, piece);
        QFETCH(QString, isolated);
        QCOMPARE(SessionText::isolated(piece), isolated);
        QCOMPARE(SessionText::isolated(piece.toStdString()), isolated);
    }

    // A message of many lines keeps its lines (it is read as Markdown): only its overrides lose
    // their force and what its last line leaves open is closed at the end.
    void paragraphsAreClosedAtTheEnd_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("closed");
        const QString rlo(QChar(0x202E)), rle(QChar(0x202B)), lre(QChar(0x202A)), pdf(QChar(0x202C)),
            rli(QChar(0x2067));
        QTest::newRow("plain stays") << "# Titel\n\n```\ncode\n```"
                                     << "# Titel\n\n```\ncode\n```";
        QTest::newRow("an earlier line's marks end with it") << "a" + rlo + "b\nc"
                                                             << "a" + rle + "b\nc";
        QTest::newRow("the last line's are closed") << "a\n" + lre + "b" + rli + "c" + rlo + "d"
                                                    << "a\n" + lre + "b" + rli + "c" + rle + "d" + pdf + kPdi + pdf;
        QTest::newRow("closed ones stay closed")
            << rle + "a" + pdf + kFsi + "b" + kPdi + kPdi + pdf << rle + "a" + pdf + kFsi + "b" + kPdi + kPdi + pdf;
    }
    void paragraphsAreClosedAtTheEnd() {
        QFETCH(QString, text);
        QFETCH(QString, closed);
        QCOMPARE(SessionText::closedParagraphs(text), closed);
    }

    // An unclosed right-to-left override in a project folder's name: the header's meta line keeps
    // its order ("3. März 2026", not "6202 zräM .3"), and so do the parts after the project.
    void theMetaLineKeepsItsOrder() {
        Conversation c;
        c.source = ChatSource::claudeCode;
        c.project = "Projekt\u202E";
        c.model = "opus\u202Emodel";
        c.createdAt = Date::fromUnix(QDateTime(QDate(2026, 3, 3), QTime(12, 0), Qt::UTC).toSecsSinceEpoch());
        c.updatedAt = c.createdAt;
        c.isArchived = true;
        const QString line = ConversationHeaderText::metaLine(c, 1, QLocale(QLocale::German, QLocale::Germany));
        QVERIFY2(
            test::standLeftToRight(
                line, QFont(), {"Claude Code", "Projekt", "3.", "2026", "1 Nachricht", "opus", "model", "archiviert"}),
            qPrintable(line));
    }

    // A title with an override shows its letters in their order, and the sidebar's hit line keeps
    // its own after a project of the same kind.
    void titlesAndSidebarLinesKeepTheirOrder() {
        const QDateTime now(QDate(2026, 12, 16), QTime(12, 0), QTimeZone("Europe/Berlin"));
        ConversationSummary s;
        s.id = "code:1";
        s.title = "Titel \u202ERTL";
        s.project = "Projekt\u202E";
        s.source = ChatSource::claudeCode;
        s.updatedAt = Date::fromUnix(double(now.toSecsSinceEpoch() - 3600));
        SidebarModel m;
        SidebarModel::Input in;
        in.visible = {s};
        m.apply(in, now);
        const QString title = m.data(m.index(0), SidebarModel::TitleRole).toString();
        QVERIFY2(test::standLeftToRight(title, QFont(), {"Titel", "R", "T", "L"}), qPrintable(title));
        const QString project = m.data(m.index(0), SidebarModel::ProjectLineRole).toString();
        QVERIFY2(test::standLeftToRight(project + " \u00B7 2026", QFont(), {"Projekt", "20", "26"}),
                 qPrintable(project));
        // The clipboard gets the title as the session has it.
        QCOMPARE(m.titleAt(0), QString::fromStdString(s.title));
    }
};

QTEST_MAIN(SessionTextTest)
#include "SessionTextTest.moc"
