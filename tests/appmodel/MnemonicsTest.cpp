/*
 * Runs a table of menu texts through the three Mnemonics calls, which must agree on which
 * ampersand is the mark. Qt Test fills the rows from the _data slot first, then runs the slot of
 * the same name once per row, so a failure names its row and the later rows still run.
 */
#include <QTest>

#include "texts/Mnemonics.h"

using namespace brinquell;

// Menu texts with their access keys as Qt writes them: the key, the text without its mark, and
// the label's styled text with the key underlined, whatever else the text holds.
class MnemonicsTest : public QObject {
    Q_OBJECT

private slots:
    void keysAndLabels_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("underlined");
        QTest::newRow("first letter") << "&Datei" << "D" << "Datei" << "<u>D</u>atei";
        // The key is upper case while the text keeps its small i.
        QTest::newRow("inside, lower case") << "claude.ai-Export &importieren …" << "I"
                                            << "claude.ai-Export importieren …"
                                            << "claude.ai-Export <u>i</u>mportieren …";
        QTest::newRow("umlaut") << "&Übersicht" << "Ü" << "Übersicht" << "<u>Ü</u>bersicht";
        QTest::newRow("none") << "Text kopieren" << "" << "Text kopieren" << "Text kopieren";
        // The doubled ampersand shrinks to one and is passed over, so N is the key, not D; the
        // styled text then escapes the one left.
        QTest::newRow("a doubled ampersand is text") << "R&&D &Notizen" << "N" << "R&D Notizen"
                                                      << "R&amp;D <u>N</u>otizen";
        QTest::newRow("an ampersand before a blank is text") << "Kopieren & &Öffnen" << "Ö"
                                                              << "Kopieren & Öffnen"
                                                              << "Kopieren &amp; <u>Ö</u>ffnen";
        QTest::newRow("a trailing ampersand is text") << "A&" << "" << "A&" << "A&amp;";
        // Only the text is escaped; the u tags around the key must stay real markup.
        QTest::newRow("markup is escaped") << "<b>&Fett</b>" << "F" << "<b>Fett</b>"
                                           << "&lt;b&gt;<u>F</u>ett&lt;/b&gt;";
    }

    void keysAndLabels() {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, plain);
        QFETCH(QString, underlined);
        // A null QChar makes a string of one zero character, not an empty one; removing it lets a
        // text without a key match "".
        QCOMPARE(QString(Mnemonics::key(text)).remove(QChar()), key);
        QCOMPARE(Mnemonics::plain(text), plain);
        QCOMPARE(Mnemonics::styled(text, true), underlined);
        // Not underlined: the same styled text without the mark.
        QCOMPARE(Mnemonics::styled(text, false), QString(underlined).remove(QStringLiteral("<u>")).remove(QStringLiteral("</u>")));
    }
};

QTEST_MAIN(MnemonicsTest)
#include "MnemonicsTest.moc"
