// A prompt block's rich text: a short text is styled at once; a long one reads plain until its
// styling arrives from a worker thread, a newer text drops an older text's result, and a text
// styled before comes back at once.
#include <QSignalSpy>
#include <QTest>

#include "markdown/InlineStyledText.h"
#include "markdown/MarkdownText.h"

using namespace brinquell;

namespace {

// A long prompt: many lines with inline code, "Archiv" on each.
QString longPrompt(const QString& word) {
    QString text;
    while (text.size() <= InlineStyledText::kAtOnceChars)
        text += QStringLiteral("Bitte `ls` im ") + word + QStringLiteral(" ausführen und prüfen.\n");
    return text;
}

}  // namespace

class InlineStyledTextTest : public QObject {
    Q_OBJECT

private slots:
    void aShortTextIsStyledAtOnce() {
        MarkdownText style;
        InlineStyledText text;
        text.setInlineStyle(&style);
        text.setText(QStringLiteral("Zieh `~/.archiv` **jetzt** um"));
        QVERIFY(text.ready());
        QCOMPARE(text.styled(), style.inlineText(QStringLiteral("Zieh `~/.archiv` **jetzt** um")));
        text.setHighlight(QStringLiteral("jetzt"));
        QCOMPARE(text.styled(),
                 style.inlineText(QStringLiteral("Zieh `~/.archiv` **jetzt** um"), QStringLiteral("jetzt")));
    }

    void aLongTextReadsPlainUntilItsStylingArrives() {
        MarkdownText style;
        InlineStyledText text;
        text.setInlineStyle(&style);
        const QString first = longPrompt(QStringLiteral("Archiv"));
        text.setText(first);
        QVERIFY(!text.ready());
        QVERIFY(text.styled().contains(QStringLiteral("`ls`")));  // plain: the Markdown as written
        QVERIFY(text.styled().contains(QStringLiteral("<br>")));
        // A newer text before the first one's styling arrived: only the newer one is shown.
        const QString second = longPrompt(QStringLiteral("Keller"));
        text.setText(second);
        QTRY_VERIFY(text.ready());
        QCOMPARE(text.styled(), style.inlineText(second));
        QCoreApplication::processEvents();
        QCOMPARE(text.styled(), style.inlineText(second));

        // Styled before: another view of the same text has it at once.
        InlineStyledText again;
        again.setInlineStyle(&style);
        again.setText(second);
        QVERIFY(again.ready());
        QCOMPARE(again.styled(), style.inlineText(second));
        // The same text with a search is another styling.
        again.setHighlight(QStringLiteral("keller"));
        QVERIFY(!again.ready());
        QTRY_VERIFY(again.ready());
        QCOMPARE(again.styled(), style.inlineText(second, QStringLiteral("keller")));
    }
};

QTEST_MAIN(InlineStyledTextTest)
#include "InlineStyledTextTest.moc"
