// The Markdown view's rows: styled off the main thread, cached for a row that comes back, and
// filled so that a view never loses its place.
#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <string>

#include "markdown/MarkdownBlockModel.h"
#include "markdown/MarkdownText.h"
#include "markdown/StyledMarkdown.h"

using namespace brinquell;
using Kind = MarkdownBlockModel::Kind;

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
    return static_cast<Kind>(role(model, row, MarkdownBlockModel::KindRole).toInt());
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
        model.setFontSize(15);
        model.setText(kSample);
        QVERIFY(!model.ready());   // styled on a worker: nothing blocks the caller
        QVERIFY(settle(model));

        const Kind kinds[] = {Kind::Heading, Kind::Paragraph, Kind::ListItem, Kind::ListItem, Kind::ListItem,
                              Kind::Quote,   Kind::Table,     Kind::Rule,     Kind::Tag,      Kind::Code};
        QCOMPARE(model.rowCount(), int(std::size(kinds)));
        for (int i = 0; i < model.rowCount(); ++i) QCOMPARE(kindAt(model, i), kinds[i]);

        QCOMPARE(role(model, 0, MarkdownBlockModel::TextSizeRole).toReal(), 21.4);
        QCOMPARE(role(model, 0, MarkdownBlockModel::TopPaddingRole).toReal(), 6.0);
        QVERIFY(role(model, 1, MarkdownBlockModel::StyledTextRole).toString().contains(QStringLiteral("<b>fett</b>")));
        QCOMPARE(role(model, 2, MarkdownBlockModel::MarkerRole).toString(), QStringLiteral("•"));
        QCOMPARE(role(model, 3, MarkdownBlockModel::IndentRole).toReal(), 40.0);
        QCOMPARE(role(model, 4, MarkdownBlockModel::MarkerRole).toString(), QStringLiteral("2."));
        QCOMPARE(role(model, 6, MarkdownBlockModel::TextSizeRole).toReal(), 13.5);
        QCOMPARE(role(model, 6, MarkdownBlockModel::ColumnCountRole).toInt(), 3);
        const QVariantList rows = role(model, 6, MarkdownBlockModel::CellsRole).toList();
        QCOMPARE(rows.size(), 3);
        for (const QVariant& row : rows) QCOMPARE(row.toStringList().size(), 3);   // ragged rows padded
        // The grid's cells, row after row: the padded rows in the same order.
        QStringList flat;
        for (const QVariant& row : rows) flat += row.toStringList();
        QCOMPARE(role(model, 6, MarkdownBlockModel::CellTextsRole).toStringList(), flat);
        QCOMPARE(role(model, 8, MarkdownBlockModel::StyledTextRole).toString(), QStringLiteral("SYSTEM REMINDER"));
        QCOMPARE(role(model, 9, MarkdownBlockModel::LabelRole).toString(), QStringLiteral("code"));
        // The copy button takes the code exactly as written; the shown form is escaped.
        QCOMPARE(role(model, 9, MarkdownBlockModel::PlainTextRole).toString(), QStringLiteral("let suche = 1; // <b>"));
        QVERIFY(role(model, 9, MarkdownBlockModel::StyledTextRole).toString().contains(QStringLiteral("&lt;b&gt;")));

        // A new reading size changes only the derived sizes, at once.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setFontSize(20);
        QVERIFY(model.ready());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(role(model, 0, MarkdownBlockModel::TextSizeRole).toReal(), 26.4);
        QCOMPARE(role(model, 1, MarkdownBlockModel::TextSizeRole).toReal(), 20.0);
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
        QVERIFY(role(model, 6, MarkdownBlockModel::CellsRole).toList()[1].toStringList()[0].contains(mark));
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

        model.setText(QString());
        QVERIFY(model.ready());
        QCOMPARE(model.rowCount(), 0);
    }

    void aReusedModelNeverShowsTheBlocksOfItsFormerText() {
        MarkdownBlockModel model;
        model.setText(fresh(QStringLiteral("# Erste Zeile")));
        QVERIFY(settle(model));
        QCOMPARE(model.rowCount(), 2);
        // Another row's text: the old blocks go at once, before the new ones are styled.
        model.setText(fresh(QStringLiteral("- anderer Punkt")));
        QVERIFY(!model.ready());
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(settle(model));
        QCOMPARE(kindAt(model, 0), Kind::ListItem);
        // A new search restyles the same text: the rows stay while that runs.
        model.setHighlight(QStringLiteral("punkt"));
        QVERIFY(!model.ready());
        QCOMPARE(model.rowCount(), 2);
        QVERIFY(settle(model));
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

    void aBlankTextHasNoRows() {
        MarkdownBlockModel model;
        model.setText(QStringLiteral("  \n\n\t\n"));
        QVERIFY(settle(model));
        QCOMPARE(model.rowCount(), 0);
    }
};

QTEST_MAIN(MarkdownBlockModelTest)
#include "MarkdownBlockModelTest.moc"
