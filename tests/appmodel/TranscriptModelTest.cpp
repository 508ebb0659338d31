#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QFontDatabase>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "markdown/BlockMetrics.h"
#include "models/TranscriptModel.h"
#include "stores/AppState.h"
#include "stores/RowViewState.h"
#include "texts/ConversationHeaderText.h"
#include "texts/SessionText.h"

using namespace brinquell;

namespace {

ChatMessage prompt(std::string id, std::string text, bool automated = false) {
    ChatMessage m;
    m.id = std::move(id);
    m.role = ChatRole::user;
    m.blocks.push_back(MessageBlock::makeText(std::move(text)));
    if (automated) m.automated = AutomatedOrigin{AutomatedOrigin::Kind::scheduled, std::string("Nacht")};
    return m;
}

ChatMessage answer(std::string id, std::vector<MessageBlock> blocks) {
    ChatMessage m;
    m.id = std::move(id);
    m.role = ChatRole::assistant;
    m.blocks = std::move(blocks);
    return m;
}

MessageBlock text(std::string t) { return MessageBlock::makeText(std::move(t)); }
MessageBlock tool(std::string name, std::string summary) {
    ToolCall call;
    call.id = "t-" + name;
    call.name = std::move(name);
    call.summary = std::move(summary);
    return MessageBlock::makeTool(std::move(call));
}

std::shared_ptr<const Conversation> conversation(std::vector<ChatMessage> messages) {
    auto c = std::make_shared<Conversation>();
    c->id = "code:s1";
    c->title = "Titel";
    c->messages = std::move(messages);
    return c;
}

// p1 "alpha beta" | a1#0 "alpha" | a1#a1 (Bash: grep gamma) | a1#2 "Über delta" | p2 "beta"
std::vector<ChatMessage> base() {
    return {prompt("p1", "alpha beta"), answer("a1", {text("alpha"), tool("Bash", "grep gamma"), text("Über delta")}),
            prompt("p2", "beta")};
}

QStringList ids(const std::vector<std::string>& list) {
    QStringList out;
    for (const auto& s : list) out << QString::fromStdString(s);
    return out;
}

// The first block of transcript row `row`.
QModelIndex rowIndex(const TranscriptModel& model, int row) { return model.index(model.firstBlockOf(row)); }

// What a block's text reads as, written into a document as its view writes it: running text
// from its styled part, code from its rich text.
QString plainOf(const QModelIndex& block) {
    QTextDocument document;
    const QVariant styled = block.data(TranscriptModel::StyledRole);
    if (styled.isValid()) BlockMetrics::fillStyled(document, styled.value<BlockMetrics::StyledPart>());
    else document.setHtml(block.data(TranscriptModel::TextRole).toString());
    return document.toPlainText();
}

QList<BlockKind> kindsOf(const TranscriptModel& model) {
    QList<BlockKind> out;
    for (int i = 0; i < model.rowCount(); ++i) out << model.index(i).data(TranscriptModel::KindRole).value<BlockKind>();
    return out;
}

// Every model in these tests is watched for broken model signals.
struct Watched {
    TranscriptModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
};

// Sets the query and waits until its matches arrived (queryChanged).
bool setQueryAndWait(TranscriptModel& model, const QString& q) {
    QSignalSpy changed(&model, &TranscriptModel::queryChanged);
    model.setQuery(q);
    return QTest::qWaitFor([&] { return changed.count() == 1; }, 10000) && !model.isMatching();
}

// Holds the model's matching jobs so a test runs them when it chooses.
struct HeldJobs {
    std::vector<std::function<void()>> jobs;
    explicit HeldJobs(TranscriptModel& model) {
        model.setMatchDispatchForTesting([this](std::function<void()> job) { jobs.push_back(std::move(job)); });
    }
    void run(std::size_t i) {
        auto job = std::move(jobs.at(i));
        jobs.at(i) = nullptr;
        if (job) job();
    }
    // The model waits for its jobs when destroyed: every held one must have run.
    void runAll() {
        for (std::size_t i = 0; i < jobs.size(); ++i) run(i);
    }
};

}  // namespace

class TranscriptModelTest : public QObject {
    Q_OBJECT

private slots:
    // The list's rows are the transcript rows' blocks: a prompt's text and its action bar, an
    // answer text's Markdown blocks and its bar, a tool group alone; the end closes the list.
    // The rows refer to the conversation's messages.
    void blocksOfTheRowsReferToTheConversationsMessages() {
        Watched w;
        auto c = conversation(base());
        w.model.setConversation(c);
        QCOMPARE(int(w.model.rows().size()), 5);
        QCOMPARE(w.model.rows()[0].kind.source, &c->messages[0]);
        QCOMPARE(w.model.rows()[2].kind.source, &c->messages[1]);
        using K = BlockKind;
        QCOMPARE(kindsOf(w.model), (QList<K>{K::PromptText, K::ActionBar, K::Paragraph, K::ActionBar, K::Activity,
                                             K::Paragraph, K::ActionBar, K::PromptText, K::ActionBar, K::End}));
        const QModelIndex activity = rowIndex(w.model, 2);
        QCOMPARE(activity.data(TranscriptModel::KindRole).value<BlockKind>(), BlockKind::Activity);
        QCOMPARE(activity.data(TranscriptModel::BlocksRole).toList().size(), 1);
        QCOMPARE(plainOf(rowIndex(w.model, 3)), QStringLiteral("Über delta"));
        QCOMPARE(rowIndex(w.model, 0).data(TranscriptModel::RowIdRole).toString(), QStringLiteral("p1"));
        // Every block of a row carries the row's id; a row's blocks open and close it.
        QCOMPARE(w.model.index(1).data(TranscriptModel::RowIdRole).toString(), QStringLiteral("p1"));
        QVERIFY(w.model.index(0).data(TranscriptModel::FirstOfRowRole).toBool());
        QVERIFY(!w.model.index(1).data(TranscriptModel::FirstOfRowRole).toBool());
        QVERIFY(w.model.index(1).data(TranscriptModel::LastOfRowRole).toBool());
        QVERIFY(w.model.index(0).data(TranscriptModel::LastOfContentRole).toBool());
    }

    // An answer's Markdown as blocks, each with its room above it inside the row and below it to
    // the next row: 10 between blocks, 4 above the bar, 18 under a row, none between the parts
    // of one long text; a long paragraph in parts that join to its text, a big table in slices.
    void anAnswersMarkdownComesAsBlocksWithTheirSpacing() {
        Watched w;
        std::string longParagraph;
        while (longParagraph.size() < 3 * TextCuts::kPartBytes) longParagraph += "Ein Satz, der nicht endet, und noch einer. ";
        std::string table = "| A | B |\n|---|---|\n";
        for (int r = 0; r < 250; ++r) table += "| " + std::to_string(r) + " | x |\n";
        w.model.setConversation(conversation({answer("a1", {text("# Titel\n\n" + longParagraph + "\n\n- Punkt\n\n" + table)})}));
        using K = BlockKind;
        const auto kinds = kindsOf(w.model);
        QCOMPARE(kinds.front(), K::Heading);
        QCOMPARE(kinds.count(K::Table), 3);  // 251 rows of 2 cells: 100 rows a slice
        QVERIFY(kinds.count(K::Paragraph) >= 3);
        QCOMPARE(kinds.back(), K::End);
        QString joined;
        qreal above = -1;
        for (int i = 0; i < w.model.rowCount(); ++i) {
            const QModelIndex b = w.model.index(i);
            const auto kind = b.data(TranscriptModel::KindRole).value<BlockKind>();
            const qreal space = b.data(TranscriptModel::SpaceAboveRole).toReal();
            if (kind == K::Paragraph) {
                QCOMPARE(space, b.data(TranscriptModel::PartRole).toInt() == 0 ? 10.0 : 0.0);
                joined += plainOf(b);
            }
            if (kind == K::ActionBar) above = space;
            QCOMPARE(b.data(TranscriptModel::SpaceBelowRole).toReal(), kind == K::ActionBar ? 18.0 : 0.0);
        }
        QCOMPARE(above, 4.0);
        QCOMPARE(joined.remove(u' '), QString::fromStdString(longParagraph).remove(u' '));
    }

    // A table row whose cells hold tens of kilobytes comes in bands of lines, each a slice of
    // its own: every cell's text is in its bands whole and in order, the header row's bands are
    // all the header's, a band says whether its row goes on before and after it, and the plain
    // rows around it stay slices of rows. The current match's slice names the column of its cell.
    void aTableRowOfFatCellsComesInBands() {
        Watched w;
        auto prose = [](const std::string& word, std::size_t bytes) {
            std::string out;
            for (int k = 0; out.size() < bytes; ++k) out += word + " " + std::to_string(k) + " wird geprüft. ";
            out.pop_back();  // (a cell's text is trimmed)
            return out;
        };
        const std::string left = prose("links", 30000), right = prose("rechts", 12000) + "leuchtfeuer";
        const std::string head = prose("oben", 9000);
        w.model.setColumnWidth(700);
        w.model.setConversation(
            conversation({answer("a1", {text("| " + head + " | B | C |\n|---|---|---|\n| x | y | z |\n| " + left +
                                             " | kurz | " + right + " |\n| 1 | 2 | 3 |\n")})}));
        QTRY_VERIFY(!w.model.isReading());
        std::vector<BlockMetrics::TableSlice> slices;
        for (int i = 0; i < w.model.rowCount(); ++i)
            if (w.model.index(i).data(TranscriptModel::KindRole).value<BlockKind>() == BlockKind::Table)
                slices.push_back(
                    w.model.index(i).data(TranscriptModel::TableSliceRole).value<BlockMetrics::TableSlice>());
        QVERIFY2(slices.size() > 6, qPrintable(QString::number(slices.size())));
        // The header's bands, one slice for the plain row between, the fat row's bands, the last row.
        std::vector<std::string> cells(3);
        std::string header;
        std::size_t headerBands = 0, fatBands = 0, plain = 0;
        for (const auto& slice : slices) {
            QCOMPARE(slice.widths.size(), std::size_t(3));
            for (const auto& row : slice.rows) QCOMPARE(row.size(), std::size_t(3));
            if (slice.lines > 0) {
                QCOMPARE(slice.rows.size(), std::size_t(1));
                QVERIFY(slice.lines <= int(TranscriptBlocks::kBandLines));
                if (slice.header) {
                    QCOMPARE(slice.wentOn, headerBands > 0);
                    header += slice.rows[0][0].plain;
                    ++headerBands;
                } else {
                    QCOMPARE(slice.wentOn, fatBands > 0);
                    for (std::size_t c = 0; c < 3; ++c) cells[c] += slice.rows[0][c].plain;
                    ++fatBands;
                }
            } else {
                QVERIFY(!slice.wentOn && !slice.goesOn && !slice.header);
                ++plain;
            }
        }
        QVERIFY(headerBands > 1 && fatBands > headerBands);
        QCOMPARE(plain, std::size_t(2));
        QCOMPARE(header, head);
        QCOMPARE(cells, (std::vector<std::string>{left, "kurz", right}));
        // Only a band with a band after it goes on.
        int goingOn = 0;
        for (const auto& slice : slices) goingOn += slice.goesOn ? 1 : 0;
        QCOMPARE(goingOn, int(headerBands + fatBands) - 2);

        QVERIFY(setQueryAndWait(w.model, "leuchtfeuer"));
        const QModelIndex match = w.model.index(w.model.currentMatchBlock());
        QCOMPARE(match.data(TranscriptModel::KindRole).value<BlockKind>(), BlockKind::Table);
        QCOMPARE(match.data(TranscriptModel::MatchColumnRole).toInt(), 2);
        for (int i = 0; i < w.model.rowCount(); ++i)
            if (i != w.model.currentMatchBlock())
                QCOMPARE(w.model.index(i).data(TranscriptModel::MatchColumnRole).toInt(), -1);
    }

    void matches_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("every term in one row") << "alpha beta" << QStringList{"p1"};
        QTest::newRow("no row with all: rows with one") << "gamma delta" << QStringList{"a1#a1", "a1#2"};
        QTest::newRow("none") << "zeta" << QStringList{};
        QTest::newRow("folded case and marks") << "UBER" << QStringList{"a1#2"};
        QTest::newRow("quoted phrase") << "\"alpha beta\"" << QStringList{"p1"};
        QTest::newRow("full width") << QString::fromUtf8("ｂｅｔａ") << QStringList{"p1", "p2"};
    }

    void matches() {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        Watched w;
        w.model.setConversation(conversation(base()));
        QVERIFY(setQueryAndWait(w.model, query));
        QCOMPARE(ids(w.model.matches()), expected);
        QCOMPARE(w.model.matchIndex(), 0);
        QCOMPARE(w.model.matchText(), expected.isEmpty() ? QStringLiteral("Keine Treffer")
                                                         : QStringLiteral("1 von %1").arg(expected.size()));
    }

    void clearingTheQueryKeepsTheIndexUntilTheNextQuery() {
        Watched w;
        w.model.setConversation(conversation(base()));
        QVERIFY(setQueryAndWait(w.model, "beta"));
        w.model.step(1);
        QCOMPARE(w.model.matchIndex(), 1);
        QVERIFY(setQueryAndWait(w.model, "  "));
        QVERIFY(w.model.matches().empty());
        QVERIFY(!w.model.queryHasTerms());
        QCOMPARE(w.model.matchIndex(), 1);
        QVERIFY(!w.model.currentMatch());
        QVERIFY(setQueryAndWait(w.model, "beta"));
        QCOMPARE(w.model.matchIndex(), 0);
    }

    void stepWrapsAround() {
        Watched w;
        w.model.setConversation(conversation(base()));
        QVERIFY(setQueryAndWait(w.model, "alpha delta"));  // fallback: p1, a1#0, a1#2
        QCOMPARE(w.model.matchCount(), 3);
        w.model.step(-1);
        QCOMPARE(w.model.currentMatch(), std::optional<std::string>("a1#2"));
        QCOMPARE(w.model.matchText(), QStringLiteral("3 von 3"));
        w.model.step(1);
        QCOMPARE(w.model.currentMatch(), std::optional<std::string>("p1"));
        w.model.step(7);
        QCOMPARE(w.model.matchIndex(), 1);
    }

    void stepWithOneMatchStaysAndStepWithoneDoesNothing() {
        Watched w;
        w.model.setConversation(conversation(base()));
        QVERIFY(setQueryAndWait(w.model, "gamma"));
        QSignalSpy index(&w.model, &TranscriptModel::matchIndexChanged);
        QSignalSpy current(&w.model, &TranscriptModel::currentMatchChanged);
        w.model.step(1);
        w.model.step(-1);
        QCOMPARE(w.model.matchIndex(), 0);
        QCOMPARE(index.count(), 0);
        QCOMPARE(current.count(), 0);
        QVERIFY(w.model.currentMatchIsActivity());

        QVERIFY(setQueryAndWait(w.model, "zeta"));
        w.model.step(1);
        QCOMPARE(w.model.matchIndex(), 0);
        QVERIFY(!w.model.currentMatchIsActivity());
    }

    // Every block of the current match's row is marked, and only the blocks of the rows whose
    // mark changes hear of it.
    void theCurrentMatchRowIsMarked() {
        Watched w;
        w.model.setConversation(conversation(base()));
        QVERIFY(setQueryAndWait(w.model, "beta"));  // p1, p2
        QVERIFY(rowIndex(w.model, 0).data(TranscriptModel::IsCurrentMatchRole).toBool());
        QVERIFY(w.model.index(1).data(TranscriptModel::IsCurrentMatchRole).toBool());
        QSignalSpy changed(&w.model, &QAbstractItemModel::dataChanged);
        w.model.step(1);
        QCOMPARE(w.model.currentMatchRow(), 4);
        QVERIFY(!rowIndex(w.model, 0).data(TranscriptModel::IsCurrentMatchRole).toBool());
        QVERIFY(rowIndex(w.model, 4).data(TranscriptModel::IsCurrentMatchRole).toBool());
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
        QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 1);
        QCOMPARE(changed.at(1).at(0).toModelIndex().row(), w.model.firstBlockOf(4));
    }

    void anOlderQuerysResultIsDroppedForANewerOne() {
        Watched w;
        HeldJobs held(w.model);
        w.model.setConversation(conversation(base()));
        QSignalSpy queried(&w.model, &TranscriptModel::queryChanged);
        QSignalSpy matchesChanged(&w.model, &TranscriptModel::matchesChanged);
        w.model.setQuery("alpha");
        QCOMPARE(held.jobs.size(), 1u);
        QVERIFY(w.model.isMatching());
        // The older job finishes; its result is queued but not yet delivered when the newer
        // query is set.
        held.run(0);
        w.model.setQuery("gamma");
        QCOMPARE(held.jobs.size(), 2u);
        QCoreApplication::processEvents();
        QCOMPARE(queried.count(), 0);
        QCOMPARE(matchesChanged.count(), 0);
        QVERIFY(w.model.matches().empty());
        QVERIFY(w.model.isMatching());

        held.run(1);
        QTRY_COMPARE(queried.count(), 1);
        QCOMPARE(ids(w.model.matches()), QStringList{"a1#a1"});
        QVERIFY(w.model.queryHasTerms());
        QVERIFY(!w.model.isMatching());
        QCOMPARE(w.model.currentMatch(), std::optional<std::string>("a1#a1"));
    }

    // The rows mark the terms of the query whose matches are shown, not of the one still being
    // matched: marks and "k von n" change together.
    void theMarkedQueryIsTheOneApplied() {
        Watched w;
        HeldJobs held(w.model);
        w.model.setConversation(conversation(base()));
        QSignalSpy queried(&w.model, &TranscriptModel::queryChanged);
        w.model.setQuery("alpha");
        QCOMPARE(w.model.appliedQuery(), QString());
        held.run(0);
        QTRY_COMPARE(queried.count(), 1);
        QCOMPARE(w.model.appliedQuery(), QStringLiteral("alpha"));
        QCOMPARE(w.model.matchText(), QStringLiteral("1 von 2"));

        w.model.setQuery("alpha beta");
        QCoreApplication::processEvents();
        QCOMPARE(w.model.appliedQuery(), QStringLiteral("alpha"));
        QCOMPARE(w.model.matchText(), QStringLiteral("1 von 2"));
        held.run(1);
        QTRY_COMPARE(queried.count(), 2);
        QCOMPARE(w.model.appliedQuery(), QStringLiteral("alpha beta"));
        QCOMPARE(w.model.matchText(), QStringLiteral("1 von 1"));

        // A query without terms marks nothing, at once.
        w.model.setQuery("   ");
        QCOMPARE(w.model.appliedQuery(), QString());
    }

    // An opened group's steps are blocks of the list after it: opening inserts them and closing
    // removes them, each as one range (the group's own block changes in place); a long thinking
    // text comes in parts, shown only with thinking on; a grown conversation keeps them open.
    void anOpenedGroupsStepsAreBlocksOfTheList() {
        Watched w;
        RowViewState state;
        std::string thought;
        for (int l = 0; l < 300; ++l) thought += "Gedanke " + std::to_string(l) + " über die Dateien.\n";
        auto messages = std::vector<ChatMessage>{prompt("p1", "los"),
                                                 answer("a1", {MessageBlock::makeThinking(thought), tool("Bash", "ls"),
                                                               tool("Read", "a.md"), text("fertig")})};
        w.model.setConversation(conversation(messages));
        w.model.setRowState(&state);
        const int closed = w.model.rowCount();
        const QString group = rowIndex(w.model, 1).data(TranscriptModel::RowIdRole).toString();
        QCOMPARE(rowIndex(w.model, 1).data(TranscriptModel::KindRole).value<BlockKind>(), BlockKind::Activity);
        QSignalSpy inserted(&w.model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&w.model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&w.model, &QAbstractItemModel::modelReset);

        state.setExpanded(group, true);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(w.model.rowCount(), closed + 2);
        const int first = w.model.firstBlockOf(1);
        QCOMPARE(w.model.index(first + 1).data(TranscriptModel::KindRole).value<BlockKind>(), BlockKind::ToolCall);
        QCOMPARE(w.model.index(first + 2).data(TranscriptModel::ToolNameRole).toString(), QStringLiteral("Read"));
        QCOMPARE(w.model.index(first + 2).data(TranscriptModel::RowIdRole).toString(), group);
        QCOMPARE(w.model.index(first).data(TranscriptModel::LastOfRowRole).toBool(), false);
        QCOMPARE(w.model.index(first + 2).data(TranscriptModel::LastOfRowRole).toBool(), true);

        // Thinking on: its text in parts before the calls, each part a block.
        w.model.setShowThinking(true);
        QStringList pieces;
        for (int b = first + 1;
             w.model.index(b).data(TranscriptModel::KindRole).value<BlockKind>() == BlockKind::Thinking; ++b)
            pieces << w.model.index(b).data(TranscriptModel::TextRole).toString();
        const int parts = int(pieces.size());
        QVERIFY2(parts >= 3, qPrintable(QString::number(parts)));
        // The line break between two parts belongs to neither.
        QCOMPARE(pieces.join(u'\n'), QString::fromStdString(thought));
        QCOMPARE(w.model.rowCount(), closed + 2 + parts);

        // Grown: the group stays open with its steps.
        messages.push_back(prompt("p2", "weiter"));
        w.model.setConversation(conversation(messages));
        QTRY_COMPARE(int(w.model.rows().size()), 4);
        QCOMPARE(w.model.rowCount(), closed + 2 + parts + 2);

        // Closed: the steps go, in one range.
        const int before = removed.count();
        state.setExpanded(group, false);
        QCOMPARE(removed.count(), before + 1);
        QCOMPARE(w.model.rowCount(), closed + 2);
        QCOMPARE(w.model.index(w.model.firstBlockOf(1)).data(TranscriptModel::LastOfRowRole).toBool(), true);
        QCOMPARE(reset.count(), 0);
        // Another conversation shown: the state is forgotten, nothing is open.
        state.setExpanded(group, true);
        state.clear();
        QCOMPARE(w.model.rowCount(), closed + 2);
    }

    // An activity row's blocks carry whether a call has output, not the output itself, which is
    // read when the call is opened; the blocks of a row are the same value each time they are
    // read, until the conversation changes.
    void toolOutputsAreReadWhenOpened() {
        Watched w;
        ToolCall call;
        call.id = "t1";
        call.name = "Bash";
        call.summary = "ls";
        call.output = "a.jsonl\nb.jsonl";
        ToolCall quiet;
        quiet.id = "t2";
        quiet.name = "Read";
        quiet.summary = "x";
        w.model.setConversation(conversation(
            {prompt("p1", "los"), answer("a1", {MessageBlock::makeTool(call), MessageBlock::makeTool(quiet)})}));
        const QModelIndex activity = rowIndex(w.model, 1);
        const QString rowId = activity.data(TranscriptModel::RowIdRole).toString();
        const QVariantList blocks = activity.data(TranscriptModel::BlocksRole).toList();
        QCOMPARE(blocks.size(), 2);
        QVERIFY(!blocks[0].toMap().contains(QStringLiteral("output")));
        QCOMPARE(blocks[0].toMap().value(QStringLiteral("hasOutput")).toBool(), true);
        QCOMPARE(blocks[1].toMap().value(QStringLiteral("hasOutput")).toBool(), false);
        QCOMPARE(w.model.toolOutput(rowId, 0), QStringLiteral("a.jsonl\nb.jsonl"));
        QCOMPARE(w.model.toolOutput(rowId, 1), QString());
        QCOMPARE(w.model.toolOutput(rowId, 7), QString());
        QCOMPARE(w.model.toolOutput(QStringLiteral("p1"), 0), QString());

        // Read twice: one list, shared.
        const QVariantList again = activity.data(TranscriptModel::BlocksRole).toList();
        QVERIFY(again.constData() == blocks.constData());
        // A newer value of the conversation whose last answer changed: its blocks are new.
        call.summary = "ls -l";
        w.model.setConversation(conversation(
            {prompt("p1", "los"), answer("a1", {MessageBlock::makeTool(call), MessageBlock::makeTool(quiet)})}));
        const QVariantList renewed = rowIndex(w.model, 1).data(TranscriptModel::BlocksRole).toList();
        QCOMPARE(renewed[0].toMap().value(QStringLiteral("summary")).toString(), QStringLiteral("ls -l"));
    }

    void anOlderQuerysSlowerJobArrivesAfterTheNewerOne() {
        Watched w;
        HeldJobs held(w.model);
        w.model.setConversation(conversation(base()));
        QSignalSpy queried(&w.model, &TranscriptModel::queryChanged);
        w.model.setQuery("alpha");
        w.model.setQuery("beta");
        held.run(1);
        QTRY_COMPARE(queried.count(), 1);
        QCOMPARE(ids(w.model.matches()), (QStringList{"p1", "p2"}));
        // The older job, cancelled, runs last: nothing changes.
        held.run(0);
        QCoreApplication::processEvents();
        QCOMPARE(queried.count(), 1);
        QCOMPARE(ids(w.model.matches()), (QStringList{"p1", "p2"}));
    }

    void aLiveUpdateWhileMatchingMatchesTheNewRows() {
        Watched w;
        HeldJobs held(w.model);
        w.model.setConversation(conversation(base()));
        QSignalSpy queried(&w.model, &TranscriptModel::queryChanged);
        w.model.setQuery("epsilon");
        auto grown = base();
        grown.push_back(answer("a2", {text("epsilon")}));
        w.model.setConversation(conversation(std::move(grown)));
        QCOMPARE(queried.count(), 0);
        QCOMPARE(held.jobs.size(), 2u);
        // The job for the rows before the update arrives first: dropped.
        held.run(0);
        QCoreApplication::processEvents();
        QCOMPARE(queried.count(), 0);
        held.run(1);
        QTRY_COMPARE(queried.count(), 1);
        QCOMPARE(ids(w.model.matches()), QStringList{"a2#0"});
        QCOMPARE(w.model.currentMatchRow(), 5);
    }

    void targets_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("row");
        QTest::newRow("row id") << "a1#2" << 3;
        QTest::newRow("message id of an answer: its first row") << "a1" << 1;
        QTest::newRow("prompt") << "p2" << 4;
        QTest::newRow("names no row") << "a9" << -1;
    }

    void targets() {
        QFETCH(QString, target);
        QFETCH(int, row);
        Watched w;
        w.model.setConversation(conversation(base()));
        QCOMPARE(w.model.rowForTarget(target), row);

        AppState state;
        state.setScrollTarget(target);
        QCOMPARE(w.model.takeScrollTarget(&state), row);
        // Acted on: cleared; naming nothing: kept for a later look.
        QCOMPARE(state.scrollTarget().has_value(), row < 0);
    }

    // A grown session: the blocks of the rows that stayed keep their place, the changed row's
    // blocks report the change, the new rows' blocks come in as one range before the end, which
    // stays the last block. Never a reset, nothing removed.
    void growthChangesTheLastRowAndAddsRowsWithoutReset() {
        Watched w;
        w.model.setConversation(conversation(base()));
        const QPersistentModelIndex first(w.model.index(0));
        const QPersistentModelIndex last(rowIndex(w.model, 4));
        const QPersistentModelIndex end(w.model.index(w.model.rowCount() - 1));
        QSignalSpy reset(&w.model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&w.model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&w.model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&w.model, &QAbstractItemModel::dataChanged);

        auto grown = base();
        grown[2].blocks[0].value = "beta, more";  // the last prompt changed in place
        grown.push_back(answer("a2", {text("epsilon"), tool("Read", "file")}));
        auto c = conversation(std::move(grown));
        w.model.setConversation(c);

        QCOMPARE(reset.count(), 0);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), 9);   // a2's text, its bar, its tool group
        QCOMPARE(inserted.at(0).at(2).toInt(), 11);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 7);  // p2's text and bar
        QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 8);
        QCOMPARE(changed.at(1).at(0).toModelIndex().row(), 12);  // the end, after the new rows
        QCOMPARE(first.row(), 0);
        QCOMPARE(last.row(), 7);
        QCOMPARE(end.row(), 12);
        QCOMPARE(end.data(TranscriptModel::KindRole).value<BlockKind>(), BlockKind::End);
        QCOMPARE(plainOf(last), QStringLiteral("beta, more"));
        // Every row, also the ones that stayed, now refers to the new value.
        std::set<const ChatMessage*> held;
        for (const auto& m : c->messages) held.insert(&m);
        for (const auto& row : w.model.rows()) QVERIFY(held.count(row.kind.source) == 1);
        QCOMPARE(w.model.ownPromptCount(), 2);
    }

    void liveUpdateKeepsOrMovesTheCurrentMatch_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("changedMessage");  // its text no longer matches
        QTest::addColumn<QString>("expectedCurrent");
        QTest::addColumn<int>("expectedIndex");
        // Matches for "beta": p1, p3, p4, p5.
        QTest::newRow("row still matches: kept on it") << "beta" << 2 << "p1" << "p4" << 1;
        QTest::newRow("row gone from matches: same position") << "beta" << 1 << "p3" << "p4" << 1;
        QTest::newRow("was last: new last") << "beta" << 3 << "p5" << "p4" << 2;
        QTest::newRow("no match left") << "beta" << 0 << "" << "" << 0;
    }

    void liveUpdateKeepsOrMovesTheCurrentMatch() {
        QFETCH(QString, query);
        QFETCH(int, steps);
        QFETCH(QString, changedMessage);
        QFETCH(QString, expectedCurrent);
        QFETCH(int, expectedIndex);
        auto messages = std::vector<ChatMessage>{prompt("p1", "beta"), prompt("p2", "x"), prompt("p3", "beta"),
                                                 prompt("p4", "beta"), prompt("p5", "beta")};
        Watched w;
        w.model.setConversation(conversation(messages));
        QVERIFY(setQueryAndWait(w.model, query));
        w.model.step(steps);
        QSignalSpy reset(&w.model, &QAbstractItemModel::modelReset);
        QSignalSpy queried(&w.model, &TranscriptModel::queryChanged);
        for (auto& m : messages) {
            if (changedMessage.isEmpty() || m.id == changedMessage.toStdString()) m.blocks[0].value = "x";
        }
        messages.push_back(prompt("p6", "y"));
        w.model.setConversation(conversation(messages));
        QCOMPARE(reset.count(), 0);
        QCOMPARE(queried.count(), 0);  // a live update never jumps
        QCOMPARE(w.model.matchIndex(), expectedIndex);
        QCOMPARE(w.model.currentMatch().value_or(""), expectedCurrent.toStdString());
        if (!expectedCurrent.isEmpty()) {
            QVERIFY(rowIndex(w.model, w.model.currentMatchRow()).data(TranscriptModel::IsCurrentMatchRole).toBool());
        }
    }

    void metaLine_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("claudeAI");
        QTest::addColumn<int>("days");  // from creation to the last update
        QTest::addColumn<bool>("automated");
        QTest::addColumn<bool>("archived");
        QTest::addColumn<int>("ownPrompts");
        QTest::addColumn<QString>("expected");
        // The project and the model come from the session: each is isolated.
        const QString project = SessionText::isolated(QStringLiteral("brinquell"));
        const QString model = SessionText::isolated(QStringLiteral("opus"));
        QTest::newRow("code, one day") << "de_DE" << false << 0 << false << false << 1
                                       << "Claude Code · " + project + " · 3. März 2026 · 1 Nachricht von dir · " +
                                              model;
        QTest::newRow("two days, archived") << "de_DE" << false << 2 << false << true << 0
                                            << "Claude Code · " + project +
                                                   " · 3. März 2026 – 5. März 2026 · "
                                                   "0 Nachrichten von dir · " +
                                                   model + " · archiviert";
        QTest::newRow("automated: no count")
            << "de_DE" << false << 0 << true << false << 4
            << "Claude Code · " + project + " · 3. März 2026 · " + model + " · automatisch";
        QTest::newRow("claude.ai, English dates") << "en_US" << true << 40 << false << false << 12
                                                  << "claude.ai · " + project +
                                                         " · Mar 3, 2026 – Apr 12, 2026 · "
                                                         "12 Nachrichten von dir · " +
                                                         model;
    }

    void metaLine() {
        QFETCH(QString, locale);
        QFETCH(bool, claudeAI);
        QFETCH(int, days);
        QFETCH(bool, automated);
        QFETCH(bool, archived);
        QFETCH(int, ownPrompts);
        QFETCH(QString, expected);
        Conversation c;
        c.source = claudeAI ? ChatSource::claudeAI : ChatSource::claudeCode;
        c.project = "brinquell";
        c.model = "opus";
        // Noon UTC: the same calendar day in every time zone the tests run in.
        c.createdAt = Date::fromUnix(QDateTime(QDate(2026, 3, 3), QTime(12, 0), Qt::UTC).toSecsSinceEpoch());
        c.updatedAt = Date::fromUnix(c.createdAt.unixTime() + days * 86400.0);
        c.automated = automated;
        c.isArchived = archived;
        QCOMPARE(ConversationHeaderText::metaLine(c, ownPrompts, QLocale(locale)), expected);
    }

    void ownPromptsCountOnlyTypedPrompts() {
        Watched w;
        w.model.setConversation(conversation({prompt("p1", "a"), prompt("p2", "b", true), prompt("p3", "c", true),
                                              answer("a1", {text("d")})}));
        QCOMPARE(w.model.ownPromptCount(), 1);
        QVERIFY(w.model.metaLine().contains(QStringLiteral("1 Nachricht von dir")));
        QCOMPARE(rowIndex(w.model, 1).data(TranscriptModel::AutomatedLabelRole).toString(),
                 "Geplante Aufgabe „" + SessionText::isolated(QStringLiteral("Nacht")) + "“");
    }

    // A match is the block that shows the row's first term and where the term starts in its text:
    // in a prompt of many lines the line itself, also in a later part of a long one; in a tool
    // group the group as a whole.
    void theCurrentMatchIsABlockAndAPlaceInIt_data() {
        QTest::addColumn<int>("line");  // of 400; parts hold 100 lines
        QTest::addColumn<int>("part");
        QTest::newRow("line 28 of the first part") << 28 << 0;
        QTest::newRow("in the third part") << 250 << 2;
    }
    void theCurrentMatchIsABlockAndAPlaceInIt() {
        QFETCH(int, line);
        QFETCH(int, part);
        std::string pasted;
        for (int l = 1; l <= 400; ++l)
            pasted += (l == line ? "Zeile mit dem **Leuchtturm** drin" : "Zeile " + std::to_string(l)) + "\n";
        Watched w;
        w.model.setConversation(conversation({prompt("p1", pasted), answer("a1", {tool("Bash", "ls leuchtturm")})}));
        QVERIFY(setQueryAndWait(w.model, "leuchtturm"));
        QCOMPARE(w.model.matchCount(), 2);
        const QModelIndex block = w.model.index(w.model.currentMatchBlock());
        QCOMPARE(block.data(TranscriptModel::KindRole).value<BlockKind>(), BlockKind::PromptText);
        QCOMPARE(block.data(TranscriptModel::PartRole).toInt(), part);
        const int offset = w.model.currentMatchOffset();
        QCOMPARE(block.data(TranscriptModel::MatchOffsetRole).toInt(), offset);
        QCOMPARE(plainOf(block).mid(offset, 10), QStringLiteral("Leuchtturm"));
        // Only that block says where the match is.
        for (int i = 0; i < w.model.rowCount(); ++i)
            if (i != w.model.currentMatchBlock()) QCOMPARE(w.model.index(i).data(TranscriptModel::MatchOffsetRole).toInt(), -1);

        w.model.step(1);
        QCOMPARE(w.model.currentMatchBlock(), w.model.firstBlockOf(1));
        QCOMPARE(w.model.currentMatchOffset(), -1);
    }

    // In a long row the current match is looked for off the main thread: until it is found the
    // row's first block stands for it; then the view is told, and the code part says where the
    // match stands, deep in a line of a megabyte, and how far from the line's start.
    void theMatchOfALongRowIsFoundOffTheMainThread() {
        std::string line;
        while (line.size() < (1u << 20)) line += "QmFzZTY0IGRhdGE ";
        const std::size_t at = line.size() / 16 * 9 / 10 * 16;
        line.insert(at, "Leuchtturm");
        Watched w;
        w.model.setCodeFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        w.model.setColumnWidth(600);
        w.model.setConversation(
            conversation({prompt("p1", "Zeig"), answer("a1", {text("Vorher.\n\n```text\n" + line + "\n```")})}));
        QTRY_VERIFY_WITH_TIMEOUT(!w.model.isReading() && w.model.rows().size() == 2, 20000);
        QSignalSpy placed(&w.model, &TranscriptModel::currentMatchPlaced);
        QVERIFY(setQueryAndWait(w.model, "leuchtturm"));
        QCOMPARE(w.model.currentMatchRow(), 1);
        if (placed.isEmpty()) {
            QCOMPARE(w.model.currentMatchBlock(), w.model.firstBlockOf(1));
            QCOMPARE(w.model.currentMatchOffset(), -1);
        }
        QTRY_COMPARE_WITH_TIMEOUT(placed.count(), 1, 20000);
        const int b = w.model.currentMatchBlock();
        const QModelIndex block = w.model.index(b);
        QCOMPARE(block.data(TranscriptModel::KindRole).value<BlockKind>(), BlockKind::Code);
        QVERIFY(block.data(TranscriptModel::WideRole).toBool());
        QCOMPARE(w.model.currentMatchOffset(), int(at));
        const QPointF span = block.data(TranscriptModel::MatchSpanRole).toPointF();
        const double lineWidth = w.model.wideSlice(b, 0, 100).lineWidth;
        QVERIFY2(span.x() > 0.85 * lineWidth && span.x() < 0.95 * lineWidth && span.y() > span.x(),
                 qPrintable(QStringLiteral("%1 %2 of %3").arg(span.x()).arg(span.y()).arg(lineWidth)));
        // The window laid out there holds the word.
        const auto slice = w.model.wideSlice(b, span.x(), span.y());
        QVERIFY(slice.window.begin <= at && slice.window.end >= at + 10);
        // The other blocks say nothing of it.
        QVERIFY(!w.model.index(w.model.firstBlockOf(1)).data(TranscriptModel::MatchSpanRole).isValid());
    }

    // A long conversation is read off the main thread: until it is in, the list shows the value
    // before (here nothing); then all of its blocks are there at once, the end last.
    void aLongConversationIsReadOffTheMainThread() {
        Watched w;
        std::vector<std::function<void()>> jobs;
        w.model.setReadDispatchForTesting([&](std::function<void()> job) { jobs.push_back(std::move(job)); });
        std::vector<ChatMessage> messages;
        for (int i = 0; i < 40; ++i) {
            messages.push_back(prompt("p" + std::to_string(i), "Frage " + std::to_string(i)));
            messages.push_back(answer("a" + std::to_string(i), {text(std::string(4000, 'x') + "\n\nEnde " + std::to_string(i))}));
        }
        w.model.setConversation(conversation(messages));
        QVERIFY(w.model.isReading());
        QCOMPARE(w.model.rowCount(), 0);
        QVERIFY(!w.model.conversation());
        QCOMPARE(jobs.size(), 1u);
        jobs.front()();
        QTRY_VERIFY(!w.model.isReading());
        QCOMPARE(int(w.model.rows().size()), 80);
        QCOMPARE(w.model.index(w.model.rowCount() - 1).data(TranscriptModel::KindRole).value<BlockKind>(), BlockKind::End);
        QCOMPARE(plainOf(w.model.index(w.model.rowCount() - 3)), QStringLiteral("Ende 39"));
    }

    // A session that grows while a growth of it is read: the reading in flight is shown once it
    // is in, and what grew meanwhile is read after it, once, from where it ends; a value that
    // waited and was replaced by a newer one is never read. So the list follows growth that
    // comes faster than it is read, and no reading costs more than what grew since the last.
    void growthWhileReadingIsReadOnceFromWhereTheShownValueEnds() {
        Watched w;
        std::vector<std::function<void()>> jobs;
        w.model.setReadDispatchForTesting([&](std::function<void()> job) { jobs.push_back(std::move(job)); });
        // Each turn's answer is long enough to be read off the main thread.
        auto grown = [](std::shared_ptr<const Conversation> from, int first, int turns) {
            auto c = from ? std::make_shared<Conversation>(*from) : std::make_shared<Conversation>(*conversation({}));
            for (int i = first; i < first + turns; ++i) {
                c->messages.push_back(prompt("p" + std::to_string(i), "Frage " + std::to_string(i)));
                c->messages.push_back(
                    answer("a" + std::to_string(i), {text(std::string(40000, 'x') + "\n\nEnde " + std::to_string(i))}));
            }
            return std::shared_ptr<const Conversation>(std::move(c));
        };
        const auto v1 = grown(nullptr, 0, 2);
        const auto v2 = grown(v1, 2, 2);
        const auto v3 = grown(v2, 4, 2);
        w.model.setConversation(v1);
        w.model.setConversation(v2);
        w.model.setConversation(v3);
        QCOMPARE(jobs.size(), 1u);

        jobs[0]();
        QTRY_COMPARE(w.model.conversation(), v1);
        QCOMPARE(int(w.model.rows().size()), 4);
        QCOMPARE(jobs.size(), 2u);
        QVERIFY(w.model.isReading());

        const QPersistentModelIndex kept(w.model.index(0));
        QSignalSpy inserted(&w.model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&w.model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&w.model, &QAbstractItemModel::dataChanged);
        jobs[1]();
        QTRY_COMPARE(w.model.conversation(), v3);
        QVERIFY(!w.model.isReading());
        QCOMPARE(jobs.size(), 2u);
        QCOMPARE(int(w.model.rows().size()), 12);
        QCOMPARE(plainOf(w.model.index(w.model.rowCount() - 3)), QStringLiteral("Ende 5"));
        // Only v3's new rows came in, in one range; the rows read before stayed untouched.
        QCOMPARE(kept.row(), 0);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), w.model.firstBlockOf(4));
        QCOMPARE(changed.count(), 1);  // the end, which now follows them
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), w.model.rowCount() - 1);
    }

    // A list item whose text starts with a letter written from the right, or with a
    // right-to-left isolate, has its marker on the right, numbered or not.
    void aListItemRunningFromTheRightSaysSo_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("bullet, Hebrew") << QString::fromUtf8("- שלום") << true;
        QTest::newRow("numbered, Hebrew") << QString::fromUtf8("1. שלום עולם") << true;
        QTest::newRow("numbered, Arabic") << QString::fromUtf8("2) مرحبا") << true;
        QTest::newRow("numbered, isolate first") << QString::fromUtf8("3. \u2067שלום\u2069 world") << true;
        QTest::newRow("numbered, Latin") << QStringLiteral("4. hello") << false;
        QTest::newRow("bullet, digits then Latin") << QStringLiteral("- 42 apples") << false;
    }
    void aListItemRunningFromTheRightSaysSo() {
        QFETCH(QString, item);
        QFETCH(bool, rightToLeft);
        Watched w;
        w.model.setConversation(conversation({answer("a1", {text(item.toStdString())})}));
        const QModelIndex block = w.model.index(0);
        QCOMPARE(block.data(TranscriptModel::KindRole).value<BlockKind>(), BlockKind::ListItem);
        QCOMPARE(block.data(TranscriptModel::RightToLeftRole).toBool(), rightToLeft);
    }

    void navigatorText() {
        QCOMPARE(ConversationHeaderText::matchText(1, 5), QStringLiteral("2 von 5"));
        QCOMPARE(ConversationHeaderText::matchText(0, 0), QStringLiteral("Keine Treffer"));
    }
};

QTEST_MAIN(TranscriptModelTest)
#include "TranscriptModelTest.moc"
