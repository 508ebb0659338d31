// The pure rules behind the transcript's block views: sizes and texts of Markdown blocks, the
// avatar's letter, and which thumbnails the image rows show and how the viewer steps.
#include <QGuiApplication>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

#include "images/Gallery.h"
#include "markdown/BlockMetrics.h"
#include "markdown/MarkdownParser.h"
#include "texts/AvatarInitial.h"
#include "transcript/TranscriptParts.h"

using namespace brinquell;

namespace {

// Counts from 1, so "i3" sits at index 2; names(0) is empty.
QStringList names(int n) {
    QStringList out;
    for (int i = 1; i <= n; ++i) out << QStringLiteral("i%1").arg(i);
    return out;
}

}  // namespace

// The case tables are looped over inside a slot, so the first failing row ends that slot and the
// rows after it do not run.
class RendererPartsTest : public QObject {
    Q_OBJECT

private slots:
    void headingSizesAndSpaceAbove() {
        struct Case {
            qreal fontSize;
            int level;
            qreal size;
            qreal above;
        };
        // Levels 1 to 4 add 1.6 points for each level above 5, whatever the font size: level 1
        // adds 4 × 1.6 = 6.4, giving 21.4 at 15 and 26.4 at 20. Levels 5 and 6 keep the text size.
        // Only levels 1 and 2 get the wider space above.
        const Case cases[] = {
            {15, 1, 21.4, 6}, {15, 2, 19.8, 6}, {15, 3, 18.2, 2}, {15, 4, 16.6, 2},
            {15, 5, 15, 2},   {15, 6, 15, 2},   {20, 1, 26.4, 6},
        };
        for (const auto& c : cases) {
            const QByteArray what = QByteArray::number(c.level) + " at " + QByteArray::number(c.fontSize);
            // Compared with a tolerance, since sums such as 15 + 6.4 need not be exact in binary;
            // the message tells which row failed.
            QVERIFY2(qFuzzyCompare(BlockMetrics::headingSize(c.fontSize, c.level), c.size), what);
            QCOMPARE(BlockMetrics::headingTopPadding(c.level), c.above);
        }
        QCOMPARE(BlockMetrics::tableSize(15.5), 14.0);
    }

    void listItemsIndentAndMarker() {
        // Through the reader, as a list item reaches the view: the marker to show and the
        // indent in points.
        struct Case {
            const char* line;
            const char* marker;
            qreal indent;
        };
        // Two leading spaces make one step of 18 points on top of 4, and an odd space is dropped:
        // three spaces give 4 + 18 = 22, four give 40. A leading tab adds no step. Bullets of any
        // of the three kinds show the same dot; numbers keep their own digits and end in a full
        // stop, even after "12)".
        const Case cases[] = {
            {"- a", "•", 4},      {"* a", "•", 4},     {"+ a", "•", 4},    {"  - a", "•", 22},
            {"    - a", "•", 40}, {"\t- a", "•", 4},   {"1. a", "1.", 4},  {"12) a", "12.", 4},
            {"   3. a", "3.", 22}, {"٣. a", "٣.", 4},
        };
        for (const auto& c : cases) {
            const auto blocks = MarkdownParser::parseUncached(c.line);
            // The size is tested first, so a line that gives no block fails here before blocks[0]
            // is read.
            QVERIFY2(blocks.size() == 1 && blocks[0].kind == MarkdownBlock::Kind::listItem, c.line);
            QCOMPARE(QString::fromStdString(blocks[0].marker), QString::fromUtf8(c.marker));
            QCOMPARE(BlockMetrics::listIndent(blocks[0].indent), c.indent);
        }
    }

    void codeLabelsAndTagTexts() {
        QCOMPARE(BlockMetrics::codeLabel(""), QStringLiteral("code"));
        QCOMPARE(BlockMetrics::codeLabel("json"), QStringLiteral("json"));
        QCOMPARE(BlockMetrics::codeLabel("`"), QStringLiteral("`"));
        QCOMPARE(BlockMetrics::tagText("analysis"), QStringLiteral("ANALYSIS"));
        QCOMPARE(BlockMetrics::tagText("system_reminder_x"), QStringLiteral("SYSTEM REMINDER X"));
        // Upper case can lengthen the text: ß becomes SS, so seven characters turn into eight.
        QCOMPARE(BlockMetrics::tagText("größe_ä"), QStringLiteral("GRÖSSE Ä"));
        QCOMPARE(BlockMetrics::tagText(""), QString());
    }

    void tableRowsArePaddedToTheLongest() {
        using Rows = std::vector<std::vector<std::string>>;
        struct Case {
            Rows rows;
            Rows padded;
        };
        // The longest row sets the width, header or not, and shorter rows are filled with empty
        // cells at the end. An empty cell already there counts as a column, and no rows stay no
        // rows.
        const Case cases[] = {
            {{{"A", "B", "C"}, {"1"}, {"2", "3"}}, {{"A", "B", "C"}, {"1", "", ""}, {"2", "3", ""}}},
            {{{"A"}, {"1", "2"}}, {{"A", ""}, {"1", "2"}}},   // a header shorter than its rows
            {{{"A", ""}}, {{"A", ""}}},
            {{}, {}},
        };
        for (const auto& c : cases) QCOMPARE(BlockMetrics::paddedRows(c.rows), c.padded);
    }

    void avatarInitial() {
        struct Case {
            const char* name;
            const char* initial;
        };
        // The name is cut after its first visible character, not its first code unit, and then put
        // in upper case, so the result can be longer than one letter. An empty name falls back to
        // D. The literal "\xff" "abc" is split because a, b and c would otherwise be read as more
        // hex digits.
        const Case cases[] = {
            {"", "D"},
            {"dana", "D"},
            {"Xaver Müller", "X"},
            {"ömer", "Ö"},
            {"e\xcc\x81mile", "E\xcc\x81"},                  // e + combining acute: one character
            {"👩‍💻 Ada", "👩‍💻"},                             // a joined emoji stays whole
            {"🇩🇪", "🇩🇪"},                                   // a flag is two code points
            {"ßen", "SS"},
            {"\xff" "abc", "\xef\xbf\xbd"},                  // broken UTF-8 is not split in half
        };
        // The namespace is needed: inside the class the plain name means this test slot.
        for (const auto& c : cases) QCOMPARE(brinquell::avatarInitial(c.name), QString::fromUtf8(c.initial));
    }

    void stripShowsAtMostTheLimit() {
        struct Case {
            int count;
            int limit;
            int shown;
            int overflow;
        };
        // The overflow is what the limit cuts off, 20 - 8 = 12; a count equal to the limit leaves
        // none.
        const Case cases[] = {{0, 8, 0, 0}, {1, 8, 1, 0}, {8, 8, 8, 0}, {9, 8, 8, 1}, {20, 8, 8, 12}};
        for (const auto& c : cases) {
            const auto slice = Gallery::strip(names(c.count), c.limit);
            QCOMPARE(slice.shown, names(c.shown));
            QCOMPARE(slice.overflow, c.overflow);
        }
        QCOMPARE(Gallery::overflowText(12), QStringLiteral("+12"));
    }

    void collapsedGroupShowsTheLastThree() {
        struct Case {
            int count;
            QStringList shown;
            int overflow;
        };
        // The overflow counts the images hidden at the front: of five, i1 and i2 are left out.
        const Case cases[] = {
            {0, {}, 0},
            {1, {"i1"}, 0},
            {3, {"i1", "i2", "i3"}, 0},
            {4, {"i2", "i3", "i4"}, 1},
            {5, {"i3", "i4", "i5"}, 2},
        };
        // The outer parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        for (const auto& c : cases) QCOMPARE(Gallery::collapsedGroup(names(c.count)), (Gallery::Slice{c.shown, c.overflow}));
    }

    void aClickOpensTheGalleryAtTheFirstOccurrence() {
        const QStringList group = names(5);
        QCOMPARE(Gallery::galleryFor("i3", group), group);
        // Without a group the clicked image is a gallery of its own.
        QCOMPARE(Gallery::galleryFor("i3", {}), QStringList{"i3"});
        QCOMPARE(Gallery::openingIndex(group, "i3"), 2);   // the first shown of a collapsed group of five
        // The counter shows the index plus one, so index 2 reads as 3.
        QCOMPARE(Gallery::counterText(Gallery::openingIndex(group, "i3"), 5), QStringLiteral("3 von 5"));
        QCOMPARE(Gallery::openingIndex({"a", "b", "a"}, "a"), 0);
        QCOMPARE(Gallery::openingIndex({"a", "b", "b"}, "b"), 1);
        // A name that is not in the list opens the first image instead of giving an invalid index.
        QCOMPARE(Gallery::openingIndex({"a", "b"}, "c"), 0);
    }

    void steppingStopsAtBothEnds() {
        struct Case {
            int index;
            int count;
            int delta;
            std::optional<int> next;
        };
        // A step that would leave 0 to count - 1 gives no index rather than wrapping round, so a
        // single image has no step either way.
        const Case cases[] = {
            {0, 2, -1, std::nullopt}, {0, 2, +1, 1}, {1, 2, +1, std::nullopt}, {1, 2, -1, 0},
            {0, 1, +1, std::nullopt}, {0, 1, -1, std::nullopt}, {2, 5, +1, 3}, {4, 5, +1, std::nullopt},
        };
        for (const auto& c : cases) QCOMPARE(Gallery::step(c.index, c.count, c.delta), c.next);
        QCOMPARE(Gallery::counterText(0, 2), QStringLiteral("1 von 2"));
        QCOMPARE(Gallery::pixelSizeText(QSize(1200, 800)), QStringLiteral("1200 × 800 px"));
    }

    void theRowsGetNoOverflowTextWhenNothingIsLeftOut() {
        // An empty name must give the same fallback letter here as in the free function.
        const TranscriptParts parts(QString(), nullptr);
        QCOMPARE(parts.avatarInitial(), QStringLiteral("D"));
        // Exactly at the limit the text is empty, not "+0".
        QCOMPARE(parts.stripOverflow(names(8), 8), QString());
        QCOMPARE(parts.stripOverflow(names(9), 8), QStringLiteral("+1"));
        QCOMPARE(parts.stripNames(names(9), 8), names(8));
        QCOMPARE(parts.groupOverflow(names(3)), QString());
        QCOMPARE(parts.groupOverflow(names(5)), QStringLiteral("+2"));
        QCOMPARE(parts.groupThumbnails(names(5)), (QStringList{"i3", "i4", "i5"}));
    }

    void thumbnailSizes() {
        struct Case {
            qreal height;
            int pixels;
            qreal radius;
        };
        // The pixel size is 2.5 times the height but at least 150: 120 gives 300, while 40 would
        // give only 100 and is raised. The radius changes at 60, with 59 still on the small side.
        const Case cases[] = {{40, 150, 5}, {59, 150, 5}, {60, 150, 9}, {120, 300, 9}, {180, 450, 9}, {240, 600, 9}};
        for (const auto& c : cases) {
            QCOMPARE(Gallery::thumbnailPixels(c.height), c.pixels);
            QCOMPARE(Gallery::thumbnailRadius(c.height), c.radius);
        }
    }
};

QTEST_MAIN(RendererPartsTest)
#include "RendererPartsTest.moc"
