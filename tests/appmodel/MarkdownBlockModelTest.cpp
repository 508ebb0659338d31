// The rows of a Markdown view outside the transcript (a card, a document): styled off the main
// thread, cached for a row that comes back, and filled so that a view never loses its place.
#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QSet>
#include <QTextLayout>

#include <memory>

#include <string>

#include "markdown/BlockMetrics.h"
#include "markdown/CodeLines.h"
#include "markdown/MarkdownBlockModel.h"
#include "markdown/MarkdownText.h"
#include "markdown/StyledMarkdown.h"
#include "markdown/StyledText.h"
#include "markdown/TextCuts.h"

using namespace brinquell;
using Kind = BlockKind;

namespace {

// Waits for the model to hold every block of its current text.
bool settle(MarkdownBlockModel& model) {
    if (model.ready()) return true;
    QSignalSpy ready(&model, &MarkdownBlockModel::readyChanged);
    while (!model.ready())
        if (!ready.wait(120000)) return false;
    return true;
}

QVariant role(const MarkdownBlockModel& model, int row, MarkdownBlockModel::Role r) {
    return model.data(model.index(row), r);
}

Kind kindAt(const MarkdownBlockModel& model, int row) {
    return role(model, row, MarkdownBlockModel::KindRole).value<Kind>();
}

// A reading font of `pixels` logical pixels, as the theme makes one.
QFont readingAt(qreal pixels) {
    QFont font;
    font.setPointSizeF(pixels * 0.75);
    return font;
}

qreal pixelsOf(const MarkdownBlockModel& model, int row) {
    return BlockMetrics::pixelSize(role(model, row, MarkdownBlockModel::FontRole).value<QFont>());
}

BlockMetrics::TableSlice sliceAt(const MarkdownBlockModel& model, int row) {
    return role(model, row, MarkdownBlockModel::TableSliceRole).value<BlockMetrics::TableSlice>();
}

// The slice as the rich text a TextEdit would parse: a table with fixed column widths and the
// cells' padding and weight as a style sheet per cell. What the document written straight from
// the slice must look like.
QString asRichText(const BlockMetrics::TableSlice& slice) {
    QString out = QStringLiteral("<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" style=\"border-collapse:collapse; font-size:%1pt\">")
                      .arg(slice.size * 0.75);
    for (std::size_t r = 0; r < slice.rows.size(); ++r) {
        out += QLatin1String("<tr>");
        for (std::size_t c = 0; c < slice.rows[r].size(); ++c) {
            out += QStringLiteral("<td width=\"%1\" style=\"padding:%2px %3px")
                       .arg(slice.widths[c])
                       .arg(BlockMetrics::kCellPaddingV)
                       .arg(BlockMetrics::kCellPaddingH);
            if (slice.header && r == 0) out += QLatin1String("; font-weight:600");
            out += QLatin1String("\">") + InlineMarkdown::toRichText(slice.rows[r][c], slice.style) + QLatin1String("</td>");
        }
        out += QLatin1String("</tr>");
    }
    return out + QLatin1String("</table>");
}

// Every piece of text of a document with what it looks like, and where its block lies.
QStringList looks(QTextDocument& doc) {
    QStringList out;
    for (QTextBlock block = doc.begin(); block != doc.end(); block = block.next()) {
        const QRectF box = doc.documentLayout()->blockBoundingRect(block);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment piece = it.fragment();
            const QTextCharFormat f = piece.charFormat();
            out << QStringLiteral("%1 @%2,%3 size %4 weight %5 italic %6 struck %7 underlined %8 link %9 family %10 back %11 fore %12")
                       .arg(piece.text()).arg(box.x()).arg(box.y()).arg(f.fontPointSize()).arg(f.fontWeight())
                       .arg(f.fontItalic()).arg(f.fontStrikeOut()).arg(f.fontUnderline()).arg(f.anchorHref())
                       .arg(f.fontFamilies().toStringList().join(u','))
                       .arg(f.background().style() == Qt::NoBrush ? QString() : f.background().color().name(QColor::HexArgb))
                       .arg(f.foreground().style() == Qt::NoBrush ? QString() : f.foreground().color().name(QColor::HexArgb));
        }
    }
    return out;
}

// A text no earlier test styled, so that the cache cannot answer it.
QString fresh(const QString& text) {
    static int n = 0;
    return text + QStringLiteral("\n\nfresh %1").arg(++n);
}

const QString kSample = QStringLiteral(
    "# Titel mit Suche\n"
    "Ein Absatz mit `code` und **fett**.\n"
    "\n"
    "- Punkt mit Suche\n"
    "    - tiefer\n"
    "2) zwei\n"
    "> Zitat mit Suche\n"
    "\n"
    "| A | B | C |\n"
    "|---|---|---|\n"
    "| Suche |\n"
    "| 1 | 2 |\n"
    "\n"
    "---\n"
    "<system_reminder>\n"
    "```\n"
    "let suche = 1; // <b>\n"
    "```\n");

}  // namespace

class MarkdownBlockModelTest : public QObject {
    Q_OBJECT

private slots:
    void init() { StyledMarkdown::cache().clear(); }

    void blocksArriveStyledWithTheirDerivedSizes() {
        MarkdownBlockModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setReadingFont(readingAt(15));
        model.setText(kSample);
        QVERIFY(!model.ready());   // styled on a worker: nothing blocks the caller
        QVERIFY(settle(model));

        const Kind kinds[] = {Kind::Heading, Kind::Paragraph, Kind::ListItem, Kind::ListItem, Kind::ListItem,
                              Kind::Quote,   Kind::Table,     Kind::Rule,     Kind::Tag,      Kind::Code};
        QCOMPARE(model.rowCount(), int(std::size(kinds)));
        for (int i = 0; i < model.rowCount(); ++i) QCOMPARE(kindAt(model, i), kinds[i]);

        QCOMPARE(pixelsOf(model, 0), 21.4);
        QCOMPARE(role(model, 0, MarkdownBlockModel::FontRole).value<QFont>().weight(), QFont::DemiBold);
        QCOMPARE(role(model, 0, MarkdownBlockModel::TopPaddingRole).toReal(), 6.0);
        QVERIFY(role(model, 1, MarkdownBlockModel::StyledTextRole).toString().contains(QStringLiteral("<b>fett</b>")));
        QCOMPARE(role(model, 2, MarkdownBlockModel::MarkerRole).toString(), QStringLiteral("•"));
        QCOMPARE(role(model, 3, MarkdownBlockModel::IndentRole).toReal(), 40.0);
        QCOMPARE(role(model, 4, MarkdownBlockModel::MarkerRole).toString(), QStringLiteral("2."));
        const auto table = sliceAt(model, 6);
        QCOMPARE(table.size, 13.5);
        QCOMPARE(table.rows.size(), std::size_t(3));
        for (const auto& row : table.rows) QCOMPARE(row.size(), std::size_t(3));   // ragged rows padded
        QCOMPARE(table.rows[1][0].plain, std::string("Suche"));
        QCOMPARE(role(model, 8, MarkdownBlockModel::StyledTextRole).toString(), QStringLiteral("SYSTEM REMINDER"));
        QCOMPARE(role(model, 9, MarkdownBlockModel::LabelRole).toString(), QStringLiteral("code"));
        // The copy button takes the code exactly as written; the shown form is escaped.
        QCOMPARE(role(model, 9, MarkdownBlockModel::PlainTextRole).toString(), QStringLiteral("let suche = 1; // <b>"));
        QVERIFY(role(model, 9, MarkdownBlockModel::StyledTextRole).toString().contains(QStringLiteral("&lt;b&gt;")));

        // A new reading font changes only the derived fonts and sizes, at once.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setReadingFont(readingAt(20));
        QVERIFY(model.ready());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(pixelsOf(model, 0), 26.4);
        QCOMPARE(pixelsOf(model, 1), 20.0);
        QCOMPARE(sliceAt(model, 6).size, 18.5);
    }

    void theSearchIsMarkedInEveryKindOfRunningTextAndCode() {
        MarkdownText style;
        style.setHighlight(QColor(0x12, 0x34, 0x56));
        const QString mark = QStringLiteral("background-color:rgba(18,52,86,255)");
        MarkdownBlockModel model;
        model.setInlineStyle(&style);
        model.setText(kSample);
        QVERIFY(settle(model));
        for (int i = 0; i < model.rowCount(); ++i) {
            QVERIFY(!role(model, i, MarkdownBlockModel::StyledTextRole).toString().contains(mark));
        }

        model.setHighlight(QStringLiteral("suche"));
        QVERIFY(settle(model));
        for (int row : {0, 2, 5, 9})
            QVERIFY2(role(model, row, MarkdownBlockModel::StyledTextRole).toString().contains(mark), QByteArray::number(row));
        QVERIFY(sliceAt(model, 6).rows[1][0].runs.front().attributes & StyledText::highlight);
        QVERIFY(!role(model, 1, MarkdownBlockModel::StyledTextRole).toString().contains(mark));
        // The code's own text is untouched by the marks.
        QCOMPARE(role(model, 9, MarkdownBlockModel::PlainTextRole).toString(), QStringLiteral("let suche = 1; // <b>"));

        // A new theme colour restyles the rows.
        style.setHighlight(QColor(0x65, 0x43, 0x21));
        QVERIFY(settle(model));
        QVERIFY(role(model, 0, MarkdownBlockModel::StyledTextRole).toString().contains(QStringLiteral("rgba(101,67,33,255)")));
    }

    void aRowThatComesBackHasItsBlocksAtOnce() {
        const QString text = fresh(kSample);
        {
            MarkdownBlockModel first;
            first.setText(text);
            QVERIFY(settle(first));
        }
        // A recycled delegate's model gets the same text: answered from the cache, no worker.
        MarkdownBlockModel again;
        again.setText(text);
        QVERIFY(again.ready());
        QCOMPARE(again.rowCount(), 11);
    }

    void aLongTextArrivesInSlicesAndAGrowingAnswerKeepsItsRows() {
        QStringList paragraphs;
        for (int i = 0; i < 300; ++i) paragraphs << QStringLiteral("Absatz %1 mit *etwas* Text.").arg(i);
        const QString text = paragraphs.join(QStringLiteral("\n\n"));
        MarkdownBlockModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        model.setText(text);
        QVERIFY(settle(model));
        QCOMPARE(model.rowCount(), 300);
        // The first slice fills the list, every later one is appended at its end.
        QCOMPARE(resets.count(), 1);
        QCOMPARE(inserts.count(), 300 / MarkdownBlockModel::kSliceBlocks);
        for (const auto& args : inserts) QVERIFY(args.at(1).toInt() % MarkdownBlockModel::kSliceBlocks == 0);

        // The answer grows: its last paragraph gets longer and a new one follows.
        QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        inserts.clear();
        model.setText(text + QStringLiteral(" weiter\n\nneu"));
        QVERIFY(settle(model));
        QCOMPARE(model.rowCount(), 301);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(removes.count(), 0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 299);
        QCOMPARE(changed.at(0).at(1).value<QModelIndex>().row(), 299);
        QCOMPARE(inserts.count(), 1);
        QCOMPARE(role(model, 300, MarkdownBlockModel::PlainTextRole).toString(), QStringLiteral("neu"));

        // Emptied: the 301 rows are hidden at once and gone a few turns later.
        model.setText(QString());
        for (int row = 0; row < model.rowCount(); ++row) QVERIFY(role(model, row, MarkdownBlockModel::LeavingRole).toBool());
        QVERIFY(settle(model));
        QCOMPARE(model.rowCount(), 0);
    }

    void aReusedModelNeverShowsTheBlocksOfItsFormerText() {
        MarkdownBlockModel model;
        model.setText(fresh(QStringLiteral("# Erste Zeile")));
        QVERIFY(settle(model));
        QCOMPARE(model.rowCount(), 2);
        // Another row's text: the old blocks are hidden at once, before the new ones are styled,
        // which then take their places.
        model.setText(fresh(QStringLiteral("- anderer Punkt")));
        QVERIFY(!model.ready());
        QCOMPARE(model.rowCount(), 2);
        for (int row = 0; row < 2; ++row) QVERIFY(role(model, row, MarkdownBlockModel::LeavingRole).toBool());
        QVERIFY(settle(model));
        QCOMPARE(kindAt(model, 0), Kind::ListItem);
        QVERIFY(!role(model, 0, MarkdownBlockModel::LeavingRole).toBool());
        // A new search restyles the same text: the rows stay while that runs.
        model.setHighlight(QStringLiteral("punkt"));
        QVERIFY(!model.ready());
        QCOMPARE(model.rowCount(), 2);
        QVERIFY(settle(model));
    }

    // Even when the cache answers at once, a turn changes or makes the items of one slice only:
    // a view reused for another long text, or a new search over a long text, never rebuilds all
    // of its blocks in one go.
    void everyTurnChangesOneSliceAtMost() {
        QStringList paragraphs, items;
        for (int i = 0; i < 100; ++i) {
            paragraphs << QStringLiteral("Absatz %1 über einen Punkt.").arg(i);
            items << QStringLiteral("- Punkt %1 mit `code`").arg(i);
        }
        const QString first = fresh(paragraphs.join(QStringLiteral("\n\n")));
        const QString second = fresh(items.join(u'\n'));
        MarkdownText style;
        style.setHighlight(QColor(0x12, 0x34, 0x56));
        const QString mark = QStringLiteral("background-color:rgba(18,52,86,255)");
        for (const QString& highlight : {QString(), QStringLiteral("punkt")}) {
            MarkdownBlockModel warm;
            warm.setInlineStyle(&style);
            warm.setHighlight(highlight);
            warm.setText(first);
            QVERIFY(settle(warm));
            warm.setText(second);
            QVERIFY(settle(warm));
        }
        MarkdownBlockModel model;
        model.setInlineStyle(&style);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setText(first);
        QVERIFY(model.rowCount() <= MarkdownBlockModel::kSliceBlocks);
        QVERIFY(settle(model));
        QCOMPARE(model.rowCount(), 101);  // and the paragraph that makes the text fresh

        // Another text: the former blocks are hidden at once and leave a slice per turn, after
        // the new ones, which come a slice at a time.
        int removedAtOnce = 0;
        connect(&model, &QAbstractItemModel::rowsRemoved, this,
                [&](const QModelIndex&, int from, int to) { removedAtOnce = std::max(removedAtOnce, to - from + 1); });
        model.setText(second);
        int shown = 0;
        for (int row = 0; row < model.rowCount(); ++row) {
            if (role(model, row, MarkdownBlockModel::LeavingRole).toBool()) continue;
            QCOMPARE(row, shown++);
            QCOMPARE(kindAt(model, row), Kind::ListItem);
        }
        QVERIFY(shown <= MarkdownBlockModel::kSliceBlocks);
        QVERIFY(settle(model));
        QVERIFY(removedAtOnce <= MarkdownBlockModel::kSliceBlocks);
        for (int row = 0; row < model.rowCount(); ++row) QVERIFY(!role(model, row, MarkdownBlockModel::LeavingRole).toBool());
        QCOMPARE(model.rowCount(), 101);  // and the paragraph that makes the text fresh

        // A search: the rows stay and change a slice per turn, until all are marked.
        int changedRows = 0;
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex& from, const QModelIndex& to) { changedRows += to.row() - from.row() + 1; });
        model.setHighlight(QStringLiteral("punkt"));
        QCOMPARE(model.rowCount(), 101);  // and the paragraph that makes the text fresh
        QVERIFY(changedRows > 0 && changedRows <= MarkdownBlockModel::kSliceBlocks);
        QVERIFY(settle(model));
        QCOMPARE(changedRows, 100);
        for (int row = 0; row < 100; ++row)
            QVERIFY(role(model, row, MarkdownBlockModel::StyledTextRole).toString().contains(mark));
    }

    void anOlderStylingNeverReplacesANewerText() {
        QString big;
        for (int i = 0; i < 2000; ++i) big += QStringLiteral("- Punkt %1 mit `code`\n").arg(i);
        MarkdownBlockModel model;
        model.setText(fresh(big));
        model.setText(QStringLiteral("# Neu"));
        QVERIFY(settle(model));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(kindAt(model, 0), Kind::Heading);
        // Nothing of the first text arrives later either.
        model.setText(QStringLiteral("# Neu\n\nnoch"));
        QVERIFY(settle(model));
        QCOMPARE(model.rowCount(), 2);
    }

    void aLongCodeBlockOrParagraphComesInParts() {
        QStringList lines;
        for (int i = 1; i <= 250; ++i) lines << QStringLiteral("Zeile %1 <x>").arg(i);
        const QString body = lines.join(u'\n');
        MarkdownBlockModel model;
        model.setText(QStringLiteral("```log\n") + body + QStringLiteral("\n```\n\n") + body);
        QVERIFY(settle(model));
        QCOMPARE(model.rowCount(), 6);
        for (int row = 0; row < 6; ++row) {
            QCOMPARE(kindAt(model, row), row < 3 ? Kind::Code : Kind::Paragraph);
            QCOMPARE(role(model, row, MarkdownBlockModel::PartRole).toInt(), row % 3);
            QCOMPARE(role(model, row, MarkdownBlockModel::PartsRole).toInt(), 3);
            // Every part copies the whole block.
            QCOMPARE(role(model, row, MarkdownBlockModel::PlainTextRole).toString(), body);
        }
        QCOMPARE(role(model, 1, MarkdownBlockModel::LabelRole).toString(), QStringLiteral("log"));
        // Each part shows its own lines, no line twice and none lost.
        const int bounds[][2] = {{1, 100}, {101, 200}, {201, 250}};
        for (int row = 0; row < 6; ++row) {
            const QString styled = role(model, row, MarkdownBlockModel::StyledTextRole).toString();
            const auto [first, last] = bounds[row % 3];
            QVERIFY(styled.contains(QStringLiteral("Zeile %1 &lt;x&gt;").arg(first)));
            QVERIFY(styled.contains(QStringLiteral("Zeile %1 &lt;x&gt;").arg(last)));
            QVERIFY(!styled.contains(QStringLiteral("Zeile %1 ").arg(first - 1)));
            QVERIFY(!styled.contains(QStringLiteral("Zeile %1 ").arg(last + 1)));
        }
        // A short block is one part.
        model.setText(QStringLiteral("```\na\n```"));
        QVERIFY(settle(model));
        QCOMPARE(role(model, 0, MarkdownBlockModel::PartsRole).toInt(), 1);
    }

    // Without knowing where it wraps, a long line is cut by characters, so no text item lays out
    // a megabyte; joined again, the parts give the text back exactly, and no cut falls inside a
    // character.
    void longLinesAreCutIntoParts_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("fewest");
        QTest::addColumn<int>("most");
        const QByteArray base64 = QByteArray(1 << 20, 'Q');
        QByteArray words;
        while (words.size() < 30000) words += "ein Wort ";
        QByteArray lines;
        for (int i = 0; i < 250; ++i) lines += "Zeile\n";
        QByteArray wideLines;
        for (int i = 0; i < 20; ++i) wideLines += QByteArray(1000, 'w') + '\n';
        QByteArray accents;
        for (int i = 0; i < 6000; ++i) accents += "e\xcc\x81\xc3\xa4";  // e + combining acute, a umlaut
        QTest::newRow("a megabyte without a space") << base64 << 500 << 530;
        QTest::newRow("a long line of words") << words << 12 << 16;
        QTest::newRow("short lines") << lines << 3 << 3;
        QTest::newRow("lines that fill a part by size") << wideLines << 3 << 3;
        QTest::newRow("a long line between short ones")
            << (QByteArray("vorher\n") + QByteArray(9000, 'x') + "\nnachher\nende") << 3 << 3;
        QTest::newRow("combining characters") << accents << 6 << 6;
    }

    void longLinesAreCutIntoParts() {
        QFETCH(QByteArray, text);
        QFETCH(int, fewest);
        QFETCH(int, most);
        const auto cut = TextCuts::cutPlain(std::string_view(text.constData(), std::size_t(text.size())));
        QByteArray joined;
        for (std::size_t i = 0; i < cut.size(); ++i) {
            const auto& part = cut[i];
            const QByteArray piece = text.mid(qsizetype(part.begin), qsizetype(part.end - part.begin));
            joined += piece;
            // The line break between two parts belongs to neither.
            if (i + 1 < cut.size() && cut[i + 1].begin == part.end + 1) joined += text.at(qsizetype(part.end));
            // Nothing bigger than a part's share is handed to one text item.
            QVERIFY2(std::size_t(piece.size()) <= TextCuts::kPartBytes, qPrintable(QString::number(piece.size())));
            // A part never starts inside a character or before a combining mark.
            const QString shown = QString::fromUtf8(piece);
            QVERIFY(!shown.contains(QChar::ReplacementCharacter));
            QVERIFY(shown.isEmpty() || shown.at(0).category() != QChar::Mark_NonSpacing);
        }
        QCOMPARE(joined, text);
        QVERIFY2(int(cut.size()) >= fewest && int(cut.size()) <= most, qPrintable(QString::number(cut.size())));
    }

    // Knowing the width, a long line is cut where it wraps: every part but the last ends with a
    // full line, so nothing shows where the text was cut, and no part passes the limit. The cuts
    // are where the text item itself breaks the whole line, bold and code runs included.
    void aLongLineIsCutWhereItWraps_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qreal>("width");
        QTest::newRow("bold and code") << QStringLiteral("bold") << qreal(640);
        QTest::newRow("italic, bold and code, umlauts") << QStringLiteral("lorem") << qreal(776);
    }
    void aLongLineIsCutWhereItWraps() {
        QFETCH(QString, kind);
        QFETCH(qreal, width);
        std::string line;
        const std::vector<std::string> words{"lorem",      "ipsum",    "dolor",    "sit",     "amet",    "consectetur",
                                             "adipiscing", "elit",     "sed",      "do",      "eiusmod", "tempor",
                                             "incididunt", "ut",       "labore",   "et",      "dolore",  "magna",
                                             "aliqua",     "**fest**", "`kurz()`", "*schräg*"};
        for (std::size_t i = 0; line.size() < 5 * TextCuts::kPartBytes; ++i) {
            if (kind == QLatin1String("bold"))
                line += i % 17 == 0 ? "**ein fettes Wort** " : i % 23 == 0 ? "`code_mit_breite` " : "ein Wort ";
            else line += words[(i * 7 + i / 5) % words.size()] + " ";
        }
        const StyledText styled = InlineMarkdown::parse(line);
        TextCuts::Geometry geometry;
        geometry.width = width;
        geometry.font = readingAt(15.5);
        geometry.monoFamily = QStringLiteral("monospace");
        const auto parts = TextCuts::cut(styled, geometry);
        QVERIFY(parts.size() >= 5);
        // Asked to stop (the view that wanted it is gone), it lays the line out no further.
        CancelToken stop;
        stop.cancel();
        QCOMPARE(TextCuts::cut(styled, geometry, stop).size(), std::size_t(1));
        RichTextStyle style;
        style.monoFamily = geometry.monoFamily;
        // Laid out as the window's text items lay out: with design metrics, the font's size
        // rounded as they round it.
        QTextDocument whole;
        whole.setDocumentMargin(0);
        whole.setDefaultFont(TextCuts::shownFont(geometry.font));
        whole.setDefaultTextOption(TextCuts::layoutOption());
        whole.setHtml(InlineMarkdown::toRichText(styled, style));
        whole.setTextWidth(geometry.width);
        whole.size();   // lays it out
        QSet<int> lineStarts;
        for (QTextBlock block = whole.begin(); block != whole.end(); block = block.next())
            for (int l = 0; l < block.layout()->lineCount(); ++l)
                lineStarts.insert(block.position() + block.layout()->lineAt(l).textStart());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            QVERIFY(parts[i].end - parts[i].begin <= TextCuts::kPartBytes);
            if (i > 0) {
                QCOMPARE(parts[i].begin, parts[i - 1].end);
                const int at = int(QString::fromStdString(styled.plain.substr(0, parts[i].begin)).size());
                QVERIFY2(lineStarts.contains(at), qPrintable(QString::number(at)));
            }
        }
        QCOMPARE(parts.back().end, styled.plain.size());
    }

    // Code lines never wrap: a line too long for a part is a part of its own, never cut, and the
    // lines around it go together as before. Such a line is shown a window at a time: the window
    // covers what is asked for and a margin, starts where the index says it stands, and a
    // character of the line is never split.
    void aWideCodeLineIsOnePartShownAWindowAtATime() {
        std::string wideLine;
        for (int k = 0; wideLine.size() < 3 * TextCuts::kPartBytes; ++k) wideLine += "äbc" + std::to_string(k) + ' ';
        std::string code;
        for (int l = 0; l < 150; ++l) code += "zeile " + std::to_string(l) + "\n";
        code += wideLine + "\n" + "danach\nund mehr";
        const auto parts = TextCuts::cutCode(code);
        int wide = -1;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const std::string_view piece = std::string_view(code).substr(parts[i].begin, parts[i].end - parts[i].begin);
            if (piece.size() > CodeLines::kWideBytes) {
                QVERIFY(wide < 0);
                wide = int(i);
                QCOMPARE(std::string(piece), wideLine);
            } else {
                QVERIFY(std::count(piece.begin(), piece.end(), '\n') < int(TextCuts::kPartLines));
            }
        }
        QVERIFY(wide > 0 && wide + 1 < int(parts.size()));
        QCOMPARE(std::string(code.substr(parts.back().begin)), std::string("danach\nund mehr"));

        QFont mono(QStringLiteral("monospace"));
        mono.setPixelSize(13);
        const CodeLines::Index index = CodeLines::index(wideLine, mono);
        QCOMPARE(index.bytes.back(), wideLine.size());
        QVERIFY(std::abs(index.width() - TextCuts::advance(QString::fromStdString(wideLine), mono)) < 2);
        for (const double from : {0.0, index.width() / 3, index.width() - 500}) {
            const auto w = CodeLines::window(index, from, from + 500, 500);
            QVERIFY(w.x <= std::max(0.0, from - 500) + 0.01 && w.right >= std::min(index.width(), from + 1000) - 0.01);
            QVERIFY(w.end - w.begin < 4 * CodeLines::kStepBytes + 2000);
            QVERIFY(
                !QString::fromUtf8(wideLine.substr(w.begin, w.end - w.begin)).contains(QChar::ReplacementCharacter));
            // The piece stands where the line puts it.
            const double x = TextCuts::advance(QString::fromUtf8(wideLine.substr(0, w.begin)), mono);
            QVERIFY2(std::abs(x - w.x) < 1, qPrintable(QStringLiteral("%1 vs %2").arg(x).arg(w.x)));
        }
    }

    // Inline Markdown is read over the whole text before it is cut: a long link stays a link in
    // every part, a long code span stays code.
    void inlineSyntaxReachesAcrossTheCuts() {
        const std::string link = "[" + std::string(50000, 'L') + "](https://example.org/seite)";
        const std::string code = "`" + std::string(200000, 'c') + "`";
        for (const std::string& text : {link, code}) {
            MarkdownBlockModel model;
            model.setText(QString::fromStdString(text));
            QVERIFY(settle(model));
            QVERIFY(model.rowCount() > 10);
            for (int row = 0; row < model.rowCount(); ++row) {
                const QString styled = role(model, row, MarkdownBlockModel::StyledTextRole).toString();
                if (text == link) QVERIFY2(styled.contains(QStringLiteral("href=\"https://example.org/seite\"")), qPrintable(QString::number(row)));
                else QVERIFY2(styled.contains(QStringLiteral("font-family:")), qPrintable(QString::number(row)));
            }
        }
    }

    // Paragraphs and list items keep 4 points between their lines; a list item whose text runs
    // from the right says so, so that its marker stands there.
    void runningTextHasItsLineSpacingAndDirection() {
        MarkdownBlockModel model;
        model.setText(fresh(QStringLiteral("Absatz\n\n- Punkt\n- \u05e9\u05dc\u05d5\u05dd\n# Titel")));
        QVERIFY(settle(model));
        auto document = [&](int row) {
            auto doc = std::make_unique<QTextDocument>();
            doc->setHtml(role(model, row, MarkdownBlockModel::StyledTextRole).toString());
            return doc;
        };
        for (int row : {0, 1, 2}) {
            const QTextBlockFormat format = document(row)->begin().blockFormat();
            QCOMPARE(format.lineHeightType(), int(QTextBlockFormat::LineDistanceHeight));
            QCOMPARE(format.lineHeight(), 4.0);
        }
        QCOMPARE(document(3)->begin().blockFormat().lineHeightType(), int(QTextBlockFormat::SingleHeight));
        QCOMPARE(role(model, 1, MarkdownBlockModel::RightToLeftRole).toBool(), false);
        QCOMPARE(role(model, 2, MarkdownBlockModel::RightToLeftRole).toBool(), true);
    }

    // A big table comes in slices of rows, each one text; the columns keep one width across
    // the slices (wide enough for the widest cell, at most 360), so they line up.
    void aBigTableComesInSlicesWhoseColumnsLineUp() {
        QString text = QStringLiteral("| Nr | Datei | Stand |\n|---|---|---|\n");
        for (int r = 1; r <= 5000; ++r)
            text += QStringLiteral("| %1 | sitzung-%1.jsonl | %2 |\n").arg(r).arg(r == 4321 ? QString(600, u'x') : QStringLiteral("ok"));
        MarkdownBlockModel model;
        QAbstractItemModelTester tester(&model);
        model.setText(fresh(text));
        QVERIFY(settle(model));
        const int slices = model.rowCount() - 1;   // the last row is the "fresh" paragraph
        QVERIFY2(slices >= 5001 * 3 / int(StyledMarkdown::kSliceCells), qPrintable(QString::number(slices)));
        const std::vector<int> widths = sliceAt(model, 0).widths;
        QCOMPARE(widths.size(), std::size_t(3));
        QCOMPARE(widths[2], 360);
        auto layOut = [&](QTextDocument& doc, int slice) {
            doc.setDocumentMargin(0);
            BlockMetrics::fillTable(doc, sliceAt(model, slice));
            doc.setTextWidth(sliceAt(model, slice).width());
        };
        auto cellLeft = [&](int slice, int column) {
            QTextDocument doc;
            layOut(doc, slice);
            QTextTable* table = nullptr;
            for (auto it = doc.rootFrame()->begin(); !it.atEnd() && !table; ++it)
                table = qobject_cast<QTextTable*>(it.currentFrame());
            return table ? doc.documentLayout()->blockBoundingRect(table->cellAt(0, column).firstCursorPosition().block()).left()
                         : -1.0;
        };
        int rows = 0;
        for (int slice = 0; slice < slices; ++slice) {
            QCOMPARE(kindAt(model, slice), Kind::Table);
            QCOMPARE(role(model, slice, MarkdownBlockModel::PartRole).toInt(), slice);
            QCOMPARE(role(model, slice, MarkdownBlockModel::PartsRole).toInt(), slices);
            const auto shown = sliceAt(model, slice);
            QCOMPARE(shown.widths, widths);
            // Only the first slice holds the header; only the last closes the table.
            QCOMPARE(shown.header, slice == 0);
            QCOMPARE(shown.closes, slice == slices - 1);
            rows += int(shown.rows.size());
        }
        QCOMPARE(rows, 5001);
        for (int column = 0; column < 3; ++column) {
            QVERIFY(cellLeft(0, column) >= 0);
            QCOMPARE(cellLeft(slices / 2, column), cellLeft(0, column));
            QCOMPARE(cellLeft(slices - 1, column), cellLeft(0, column));
        }
        // The widest cell's text fits its column without wrapping.
        QTextDocument widest;
        layOut(widest, 0);
        QCOMPARE(widest.size().width(), qreal(sliceAt(model, 0).width()));
    }

    void aTableSliceLooksAsItsRichTextWould() {
        // Written straight into the document, a slice must look exactly as the same cells would
        // parsed from rich text: widths, padding, the header's weight and every mark.
        MarkdownText style;
        style.setHighlight(QColor(250, 200, 0, 120));
        style.setLinkColor(QColor(10, 90, 200));
        style.setCodeBackground(QColor(230, 240, 245));
        style.setBorderColor(QColor(200, 200, 210));
        for (const bool closes : {false, true}) {
            const QString text = fresh(QStringLiteral(
                "| Name | **Stand** | Notiz |\n|---|---|---|\n"
                "| `a.jsonl` | *kursiv* und ~~weg~~ | [Seite](https://example.org/x) Archiv |\n"
                "| 2 &amp; 3 |  zwei  Leer | |\n"));
            MarkdownBlockModel model;
            model.setInlineStyle(&style);
            model.setHighlight(QStringLiteral("archiv"));
            model.setText(text);
            QVERIFY(settle(model));
            auto slice = role(model, 0, MarkdownBlockModel::TableSliceRole).value<BlockMetrics::TableSlice>();
            QCOMPARE(slice.rows.size(), std::size_t(3));
            slice.closes = closes;
            QTextDocument written, parsed;
            for (QTextDocument* doc : {&written, &parsed}) {
                doc->setDocumentMargin(0);
                doc->setTextWidth(slice.width());
            }
            BlockMetrics::fillTable(written, slice);
            parsed.setHtml(asRichText(slice));
            QCOMPARE(looks(written), looks(parsed));
            // The table takes the same room (the HTML reader rounds the last row's padding a pixel
            // shorter; the empty line a document keeps after a table is not shown).
            auto tableBox = [](QTextDocument& doc) {
                const auto frames = doc.rootFrame()->childFrames();
                return frames.isEmpty() ? QRectF() : doc.documentLayout()->frameBoundingRect(frames.front());
            };
            QCOMPARE(tableBox(written).topLeft(), tableBox(parsed).topLeft());
            QCOMPARE(tableBox(written).width(), tableBox(parsed).width());
            QVERIFY(std::abs(tableBox(written).height() - tableBox(parsed).height()) <= 1);
            QVERIFY(!tableBox(written).isEmpty());
            QCOMPARE(written.toPlainText(), parsed.toPlainText());
        }
    }

    void aRunningTextWrittenLooksAsItsRichTextWould() {
        // A paragraph written straight into its view's document must look, wrap and take the
        // room that its rich text parsed would: every mark, a line broken inside the paragraph,
        // the space between lines.
        RichTextStyle style;
        style.link = QColor(10, 90, 200);
        const std::string text =
            "Ein **fetter** Satz mit `code`, *kursiv* und ~~weg~~, [Seite](https://example.org/x) &amp; <b>kein "
            "Tag</b>\n"
            "zweite Zeile desselben Absatzes, lang genug, dass sie bei der schmalen Breite umbricht und weiterläuft.";
        for (const qreal spacing : {qreal(0), BlockMetrics::kParagraphLineSpacing}) {
            BlockMetrics::StyledPart part{InlineMarkdown::parse(text), style, spacing};
            QTextDocument written, parsed;
            for (QTextDocument* doc : {&written, &parsed}) {
                doc->setDocumentMargin(0);
                doc->setTextWidth(260);
            }
            BlockMetrics::fillStyled(written, part);
            const QString rich = InlineMarkdown::toRichText(part.text, part.style);
            parsed.setHtml(spacing > 0 ? BlockMetrics::withLineSpacing(rich, spacing) : rich);
            QCOMPARE(looks(written), looks(parsed));
            QCOMPARE(written.toPlainText(), parsed.toPlainText());
            QCOMPARE(written.blockCount(), parsed.blockCount());
            QCOMPARE(written.size(), parsed.size());
            // Written again over what it showed, nothing of that is left.
            BlockMetrics::fillStyled(written, part);
            QCOMPARE(looks(written), looks(parsed));
        }
    }

    void aBlankTextHasNoRows() {
        MarkdownBlockModel model;
        model.setText(QStringLiteral("  \n\n\t\n"));
        QVERIFY(settle(model));
        QCOMPARE(model.rowCount(), 0);
    }
};

QTEST_MAIN(MarkdownBlockModelTest)
#include "MarkdownBlockModelTest.moc"
