/*
 * Tests the Markdown reader from block splitting and inline syntax up to the rich text that
 * QTextDocument makes of its HTML. Most cases are rows in a table: a slot ending in _data fills
 * it, and its namesake runs once per row, turning the result into short strings that can be
 * compared as lists. Checks on rich text go through render(), so they judge what a reader would
 * see and not only the markup. The cache tests partly use one cache shared by the whole process,
 * so they clear it first and put its limit back at the end.
 */
#include <QDesktopServices>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <string>

#include "foundation/Text.h"
#include "markdown/MarkdownParser.h"
#include "markdown/MarkdownText.h"
#include "model/SearchQuery.h"

using namespace brinquell;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// One line per block, so that a table of cases reads like the blocks themselves.
QString describe(const MarkdownBlock& b) {
    using K = MarkdownBlock::Kind;
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new kind here.
    switch (b.kind) {
    // arg() binds to the literal before the text is joined on, so a "%1" in the heading itself is
    // left alone.
    case K::heading: return QStringLiteral("H%1:").arg(b.level) + q(b.text);
    case K::paragraph: return QStringLiteral("P:") + q(b.text);
    case K::code: return QStringLiteral("C[") + q(b.language) + QStringLiteral("]:") + q(b.text);
    case K::listItem:
        return QStringLiteral("L(") + q(b.marker) + QStringLiteral(",%1):").arg(b.indent) + q(b.text);
    case K::quote: return QStringLiteral("Q:") + q(b.text);
    // Cells are joined by "|" and rows by "/", so {{"a","b"},{"1","2"}} reads "T:a|b/1|2". A table
    // with no rows and one with a single empty cell both read "T:".
    case K::table: {
        QStringList rows;
        for (const auto& row : b.rows) {
            QStringList cells;
            for (const auto& c : row) cells << q(c);
            rows << cells.join(u'|');
        }
        return QStringLiteral("T:") + rows.join(u'/');
    }
    case K::rule: return QStringLiteral("R");
    case K::tag: return QStringLiteral("G:") + q(b.text);
    }
    // Reached only when kind holds a value outside the cases above; the null string then matches
    // no expected entry, as those all start with a letter.
    return {};
}

QStringList describe(const std::vector<MarkdownBlock>& blocks) {
    QStringList out;
    for (const auto& b : blocks) out << describe(b);
    return out;
}

// What a reader sees of the rich text, and which character formats the engine made of it.
struct Rendered {
    QString plain;
    // Holds one entry per anchor fragment, so a link whose text changes style midway appears more
    // than once.
    QStringList anchors;
    bool anyImage = false;
    QList<QPair<QString, QTextCharFormat>> fragments;
};

// Runs the markup through Qt's own HTML reader and then walks the resulting document, so a tag
// that slipped through unescaped shows up as a format or as missing text.
Rendered render(const QString& html) {
    QTextDocument doc;
    doc.setHtml(html);
    Rendered r;
    r.plain = doc.toPlainText();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // A fragment is a stretch of text with one character format. Neighbouring text of equal
        // format comes as one piece, which is why tests can compare whole words.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QTextFragment f = it.fragment();
            if (!f.isValid()) continue;
            QTextCharFormat fmt = f.charFormat();
            if (fmt.isImageFormat()) r.anyImage = true;
            if (fmt.isAnchor()) r.anchors << fmt.anchorHref();
            r.fragments.append({f.text(), fmt});
        }
    }
    return r;
}

// The rich-text engine turns line breaks into U+2028 inside a block.
QString lines(QString s) { return s.replace(QChar(0x2028), u'\n'); }

// The text pieces that carry a background colour, in order.
QStringList highlighted(const Rendered& r) {
    QStringList out;
    // Any background counts, including the one inline code has by itself. Where the text contains
    // code, compare the colour instead, as highlightRanges does.
    for (const auto& [text, fmt] : r.fragments)
        if (fmt.background().style() != Qt::NoBrush) out << text;
    return out;
}

QString inlineHtml(const std::string& text, const char* query = nullptr) {
    // The optional keeps the query alive for the whole call, because inlineText takes a pointer to
    // it. Without a query that pointer is null and nothing is marked.
    std::optional<SearchQuery> sq;
    if (query) sq.emplace(query);
    return MarkdownParser::inlineText(text, sq ? &*sq : nullptr, RichTextStyle{});
}

// Stands in for the desktop: records what it was asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QStringList opened;
public slots:
    // QDesktopServices calls this by its name with a QUrl, so it must stay a slot called "open"
    // for the setUrlHandler calls below to reach it.
    void open(const QUrl& url) { opened << url.toString(); }
};

}  // namespace

// QTest runs the private slots as tests, pairing each one with the _data slot of the same name
// where there is one.
class MarkdownParserTest : public QObject {
    Q_OBJECT

private slots:
    void blocks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // Texts are read as UTF-8 because several rows hold umlauts, bullets and digits of other
        // scripts.
        auto row = [](const char* name, const char* text, QStringList expected) {
            QTest::newRow(name) << QString::fromUtf8(text) << expected;
        };
        row("empty", "", {});
        // A no-break space counts as blank too, so this text gives no block at all.
        row("blank lines and spaces", "  \n\t\n \u00a0 \n", {});
        // Without a closing fence the empty piece after the last newline is still content, hence
        // "code\n". A closed fence gives its lines without a final newline, as the next rows show.
        row("unclosed fence runs to the end", "Intro\n\n```\ncode\n", {"P:Intro", "C[]:code\n"});
        row("fence closed only by its own characters", "~~~\na\n```\nb\n~~~", {"C[]:a\n```\nb"});
        // The fence lines may be indented, but the code between them keeps all its spaces.
        row("indented fence with language", "  ```js\n    x = 1\n  ```\nafter",
            {"C[js]:    x = 1", "P:after"});
        // Only three backticks make the fence. The fourth is read as the language, and so the
        // three at the end are enough to close it.
        row("four backticks", "````\nx\n```", {"C[`]:x"});
        // A closing line needs only to start with the fence; the extra backtick and "rest" are
        // dropped and do not become a block.
        row("closing fence may carry more", "```json\n{}\n````rest\nnext", {"C[json]:{}", "P:next"});
        row("seven hashes", "####### x", {"P:####### x"});
        row("no space after hash", "#x", {"P:#x"});
        row("six hashes", "###### x", {"H6:x"});
        row("hash alone", "#", {"P:#"});
        row("tab after hash", "#\tx", {"P:#\tx"});
        // Exactly one space after the hashes is removed, so the second one stays in front of
        // "Title".
        row("heading keeps closing hashes", "##  Title ##", {"H2: Title ##"});
        row("paragraph joins lines", "Line one\nLine two", {"P:Line one\nLine two"});
        row("heading ends paragraph", "Text\n# Title", {"P:Text", "H1:Title"});
        row("indented paragraph line", "  indented", {"P:  indented"});
        // The dash row, with or without alignment colons, is not data and does not appear among
        // the rows.
        row("table", "| A | B |\n|---|:-:|\n| 1 | 2 |", {"T:A|B/1|2"});
        // Pipes alone make no table: with no dash row below, the lines stay an ordinary paragraph.
        row("table row then text", "| a |\nx", {"P:| a |\nx"});
        row("table row alone", "| a |", {"P:| a |"});
        row("two rows without dash", "| a |\n| b |", {"P:| a |\n| b |"});
        row("empty cell kept", "| a | |\n|---|---|", {"T:a|"});
        // The dashes are enough to make this a table, but the row is dropped only when all its
        // cells are dashes. Here the second cell holds "x", so the row is kept.
        row("dash cell with text is data", "| h | x |\n| --- | x |", {"T:h|x/---|x"});
        row("separator in the middle vanishes", "| a |\n|---|\n| b |\n|:--|\n| c |", {"T:a/b/c"});
        // Both rows are dropped, yet the table block itself remains, without rows.
        row("two separators alone", "|---|\n|---|", {"T:"});
        // Two pipes side by side enclose an empty cell, and a row may lack its closing pipe.
        row("cells without outer pipes", "|a||b|\n|-|-|-|\n| a | b", {"T:a||b/a|b"});
        row("table stops at a non-table line", "| a |\n|---|\nafter", {"T:a", "P:after"});
        row("tag", "<details>", {"G:details"});
        // A closing tag ends the paragraph before it but gives no block of its own.
        row("closing tag ends paragraph", "text\n</details>\nmore", {"P:text", "P:more"});
        row("tag with digit", "<h1>", {"P:<h1>"});
        row("inline tags", "<b>bold</b>", {"P:<b>bold</b>"});
        row("self-closing tag", "<br/>", {"G:br/"});
        row("empty tag", "<>", {"G:"});
        row("umlaut tag", "<Überblick>", {"G:Überblick"});
        // The length includes the angle brackets: 37 letters and 2 brackets make 39, which is
        // still a tag. One letter more makes 40, and the line becomes a paragraph.
        row("tag of 39 characters", "<abcdefghijabcdefghijabcdefghijabcdefg>",
            {"G:abcdefghijabcdefghijabcdefghijabcdefg"});
        row("tag of 40 characters", "<abcdefghijabcdefghijabcdefghijabcdefgh>",
            {"P:<abcdefghijabcdefghijabcdefghijabcdefgh>"});
        row("rule", "---", {"R"});
        // A rule is exactly three equal characters, so a longer line of dashes is plain text.
        row("four dashes", "----", {"P:----"});
        // The list marker wins over the rule: the first dash and its space are the bullet, and "-
        // -" is the item's text.
        row("spaced dashes are a list item", "- - -", {"L(•,0):- -"});
        row("stars rule", "***", {"R"});
        row("underscore rule", "___", {"R"});
        row("bold line", "**bold**", {"P:**bold**"});
        // Quoted lines in a row join into one block. A line without ">" is not drawn into the
        // quote but starts a paragraph.
        row("quote", "> a\n> b\nc", {"Q:a\nb", "P:c"});
        // The lone ">" adds an empty line, so the text ends in a newline.
        row("quote without space and empty", ">a\n>", {"Q:a\n"});
        row("bullets", "- a\n* a\n+ a", {"L(•,0):a", "L(•,0):a", "L(•,0):a"});
        row("numbered", "1. a", {"L(1.,0):a"});
        row("parenthesis shown as full stop", "12) a", {"L(12.,0):a"});
        // Two leading spaces make one level and an odd one is ignored: 2 and 3 spaces give 1, 4
        // give 2. A tab is accepted but adds no level.
        row("indent", "  - a\n   - b\n    - c\n\t- d", {"L(•,1):a", "L(•,1):b", "L(•,2):c", "L(•,0):d"});
        row("four digits", "1234. x", {"P:1234. x"});
        row("no space after number", "1.x", {"P:1.x"});
        row("dash without space", "-x", {"P:-x"});
        row("dash alone", "- ", {"P:- "});
        // The digits of the marker are kept in their own script and not turned into ASCII ones.
        row("digits of another script", "٣. x", {"L(٣.,0):x"});
        row("superscript number", "² x", {"P:² x"});
        row("list item ends paragraph", "para\n- item", {"P:para", "L(•,0):item"});
        row("carriage return stays in its line", "a\r\nb", {"P:a\r\nb"});
        // No blank line is needed between blocks of different kinds; each new kind ends the one
        // before it.
        row("mixed", "# T\n\nText\n```\nc\n```\n> q\n---\n<note>\n| a |\n|-|",
            {"H1:T", "P:Text", "C[]:c", "Q:q", "R", "G:note", "T:a"});
    }

    void blocks() {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        // Reads past the shared cache, so no row depends on what an earlier test left there.
        QCOMPARE(describe(MarkdownParser::parseUncached(text.toStdString())), expected);
    }

    // Characters are user-perceived ones: a combining mark belongs to the character before it.
    void charactersAreGraphemes() {
        // "#" followed by a space carrying a combining accent is no heading.
        QCOMPARE(describe(MarkdownParser::parseUncached("# \u0301x")), QStringList{"P:# \u0301x"});
        // A list item's text after a marker of a decomposed digit-like letter is read whole.
        auto blocks = MarkdownParser::parseUncached("## e\u0301t\u00e9");
        // The comparison is by code unit, so this also shows that the decomposed and the composed
        // "é" both come through unchanged.
        QCOMPARE(describe(blocks), QStringList{"H2:e\u0301t\u00e9"});
        // A tag name with a combining mark counts as letters.
        QCOMPARE(describe(MarkdownParser::parseUncached("<cafe\u0301>")), QStringList{"G:cafe\u0301"});
    }

    void invalidUtf8IsReadNotDropped() {
        auto blocks = MarkdownParser::parseUncached(std::string("# T\xff\nx"));
        // The bad byte stands right before the newline and must not swallow it, or the paragraph
        // "x" would join the heading.
        QCOMPARE(blocks.size(), std::size_t(2));
        QCOMPARE(blocks[0].text, std::string("T\uFFFD"));
    }

    void equalityAndHash() {
        auto a = MarkdownBlock::listItem("•", 1, "x");
        auto b = MarkdownBlock::listItem("•", 1, "x");
        QVERIFY(a == b);
        QCOMPARE(hashValue(a), hashValue(b));
        QVERIFY(!(a == MarkdownBlock::listItem("•", 2, "x")));
        // The kind must take part in the hash, and so must the borders between cells: {"a","b"}
        // and {"ab"} hold the same letters.
        QVERIFY(hashValue(MarkdownBlock::paragraph("x")) != hashValue(MarkdownBlock::quote("x")));
        QVERIFY(hashValue(MarkdownBlock::table({{"a", "b"}})) != hashValue(MarkdownBlock::table({{"ab"}})));
    }

    void cacheAnswersTheSecondRead() {
        // Starts from an empty cache, so that the first parse is surely a miss and adds exactly
        // one to the read count.
        MarkdownParser::cache().clear();
        std::string text = "# Cached\n\nonce";
        std::size_t before = MarkdownParser::readCount();
        auto first = MarkdownParser::parse(text);
        auto second = MarkdownParser::parse(text);
        QCOMPARE(MarkdownParser::readCount(), before + 1);
        QCOMPARE(*first, *second);
        // Both answers are the same object, not merely equal ones: a hit hands out the stored list
        // and does not copy it.
        QCOMPARE(first.get(), second.get());
        // An empty text still gives a pointer to a list, with nothing in it, and not a null
        // pointer.
        QVERIFY(MarkdownParser::parse("").get()->empty());
    }

    // A live answer makes a new key at every step; the cache must stay within its bound and
    // drop the least recently used texts first.
    void cacheIsBoundedLeastRecentlyUsedFirst() {
        MarkdownCache cache(0);
        std::string a(1000, 'a'), b(1000, 'b'), c(1000, 'c');
        auto blocksOf = [](const std::string& t) {
            return std::make_shared<const std::vector<MarkdownBlock>>(MarkdownParser::parseUncached(t));
        };
        std::size_t one = MarkdownCache::cost(a, *blocksOf(a));
        // The three texts have the same length and so are taken to cost the same. Two and a half
        // times that cost has room for two entries but not for a third.
        cache.setLimit(2 * one + one / 2);
        cache.insert(a, blocksOf(a));
        cache.insert(b, blocksOf(b));
        // A find counts as a use. Without it a would be the oldest entry, and inserting c would
        // push out a instead of b.
        QVERIFY(cache.find(a));  // a is now more recent than b
        cache.insert(c, blocksOf(c));
        QCOMPARE(cache.count(), std::size_t(2));
        QVERIFY(cache.find(a));
        QVERIFY(!cache.find(b));
        QVERIFY(cache.find(c));
        QVERIFY(cache.totalCost() <= cache.limit());

        // A growing text: thousands of versions never exceed the bound.
        cache.setLimit(16 * 1024);
        std::string growing;
        for (int i = 0; i < 600; ++i) {
            growing += "word word ";
            cache.insert(growing, blocksOf(growing));
            QVERIFY(cache.totalCost() <= cache.limit());
        }
        // The last version is 6,000 bytes long and must still be held, so room is made by dropping
        // older versions and not by refusing the new one.
        QVERIFY(cache.find(growing));
        QVERIFY(cache.count() < 600);

        // An entry larger than the whole bound is not kept, and evicts nothing.
        std::string huge(32 * 1024, 'h');
        // Taken before the insert, to show that an entry that cannot fit is turned away before
        // anything is evicted for it.
        std::size_t countBefore = cache.count();
        cache.insert(huge, blocksOf(huge));
        QVERIFY(!cache.find(huge));
        QCOMPARE(cache.count(), countBefore);

        // Lowering the bound evicts at once.
        cache.setLimit(0);
        QCOMPARE(cache.count(), std::size_t(0));
        QCOMPARE(cache.totalCost(), std::size_t(0));
    }

    // parse() goes through the bounded cache: a stream of new texts (a live answer) keeps it
    // within its bound, and a text pushed out is read again when it is asked for.
    void parseKeepsTheProcessCacheBounded() {
        auto& cache = MarkdownParser::cache();
        // This cache belongs to the whole process, so its limit is remembered here and restored on
        // the last line.
        const std::size_t limit = cache.limit();
        QVERIFY(limit > 0);
        cache.clear();
        cache.setLimit(8 * 1024);
        const std::string first = "# Erste\n\n" + std::string(500, 'x');
        MarkdownParser::parse(first);
        std::string growing = "Antwort";
        // The versions grow from 18 to 2,207 bytes and add up to more than 220,000, far beyond 8
        // KiB, so the first text is certain to be pushed out.
        for (int i = 0; i < 200; ++i) {
            growing += " und weiter";
            MarkdownParser::parse(growing);
            QVERIFY(cache.totalCost() <= cache.limit());
        }
        const std::size_t before = MarkdownParser::readCount();
        MarkdownParser::parse(first);
        // The evicted text is read once more and then held again, so the second call below leaves
        // the count as it is.
        QCOMPARE(MarkdownParser::readCount(), before + 1);
        MarkdownParser::parse(first);
        QCOMPARE(MarkdownParser::readCount(), before + 1);
        cache.setLimit(limit);
    }

    void inlineSyntax_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        // Each styled piece as attribute letters and its text: c code, i emphasis, b strong,
        // s strikethrough, l link (with its target).
        QTest::addColumn<QStringList>("styled");
        auto row = [](const char* name, const char* text, const char* plain, QStringList styled) {
            QTest::newRow(name) << QString::fromUtf8(text) << QString::fromUtf8(plain) << styled;
        };
        row("plain", "just text", "just text", {});
        row("code span", "run `ls -l` now", "run ls -l now", {"c:ls -l"});
        row("double backtick code", "``a ` b``", "a ` b", {"c:a ` b"});
        row("code strips one space each side", "` x `", "x", {"c:x"});
        row("unclosed backtick", "a ` b", "a ` b", {});
        row("no markup inside code", "`*a* [b](http://x)`", "*a* [b](http://x)", {"c:*a* [b](http://x)"});
        row("emphasis", "*a* and _b_", "a and b", {"i:a", "i:b"});
        row("strong", "**a** __b__", "a b", {"b:a", "b:b"});
        // Both attributes land on one run and not on two nested ones.
        row("strong emphasis", "***a***", "a", {"ib:a"});
        // Runs do not nest. The inner emphasis cuts the strong text into three pieces, and the
        // middle one carries both attributes.
        row("nested", "**a *b* c**", "a b c", {"b:a ", "ib:b", "b: c"});
        // An underscore inside a word is no delimiter, so identifiers stay whole; a star in the
        // same place is one.
        row("intraword underscore", "snake_case_name", "snake_case_name", {});
        row("intraword star", "a*b*c", "abc", {"i:b"});
        // A star with a space on both sides can neither open nor close emphasis.
        row("unmatched", "2 * 3 * 4", "2 * 3 * 4", {});
        row("strikethrough", "~~gone~~ and ~one~", "gone and one", {"s:gone", "s:one"});
        row("three tildes", "~~~x~~~", "~~~x~~~", {});
        row("link", "see [docs](https://example.org/a_b) now", "see docs now",
            {"l(https://example.org/a_b):docs"});
        row("link with title", "[t](http://x.org \"T\")", "t", {"l(http://x.org):t"});
        row("emphasis in link", "[*a*](http://x.org)", "a", {"il(http://x.org):a"});
        row("mailto link", "[me](mailto:a@b.org)", "me", {"l(mailto:a@b.org):me"});
        // A target that may not be opened costs the link but not its text, and the leftover text
        // has no style.
        row("javascript link keeps only its text", "[click](javascript:alert(1))", "click", {});
        row("file link keeps only its text", "[f](file:///etc/passwd)", "f", {});
        row("relative link keeps only its text", "[f](docs/a.md)", "f", {});
        row("autolink", "<https://example.org>", "https://example.org",
            {"l(https://example.org):https://example.org"});
        row("email autolink", "<a@b.org>", "a@b.org", {"l(mailto:a@b.org):a@b.org"});
        row("javascript autolink is text", "<javascript:alert(1)>", "<javascript:alert(1)>", {});
        row("not a link", "[a] (b) [c]", "[a] (b) [c]", {});
        row("escapes", "\\*no\\* \\`x\\` \\[y](z) \\\\", "*no* `x` [y](z) \\", {});
        row("backslash before letter stays", "C:\\path", "C:\\path", {});
        row("raw html is text", "<b>x</b>", "<b>x</b>", {});
        row("character references", "&lt;b&gt; &amp; &#x41;&#66; &quot;&auml;&quot; &nbsp;.",
            "<b> & AB \"\u00e4\" \u00a0.", {});
        // References are decoded to plain characters, never to delimiters, so a written-out star
        // or backtick cannot start markup.
        row("references make no syntax", "&#42;a&#42; &#96;x&#96;", "*a* `x`", {});
        // Names that are unknown and references without a semicolon stay as written. A number that
        // is no valid character, such as zero or one above 0x10FFFF, becomes U+FFFD.
        row("unknown or broken references stay", "&bogus; &#; &#x110000; &amp &#0;", "&bogus; &#; \ufffd &amp \ufffd", {});
        row("no reference in code", "`&lt;`", "&lt;", {"c:&lt;"});
        row("escaped ampersand", "\\&lt;", "&lt;", {});
        // Only the alt text of an image is left, with the styles inside it; address and title are
        // dropped.
        row("image shows its alt text", "see ![the *chart*](https://x.org/c.png \"T\") here", "see the chart here",
            {"i:chart"});
        row("image inside a link", "[![build](https://x.org/b.svg)](https://x.org)", "build",
            {"l(https://x.org):build"});
        // The space parts "!" from the bracket, so "[a](b)" is a link here. Its relative target is
        // refused, and "a" alone remains.
        row("not an image", "! [a](b) ![c]", "! a ![c]", {});
        row("line breaks and spaces stay", "a\n  b   c", "a\n  b   c", {});
        row("block syntax is text", "# no heading\n- no item", "# no heading\n- no item", {});
    }

    void inlineSyntax() {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QFETCH(QStringList, styled);
        StyledText t = InlineMarkdown::parse(text.toStdString());
        QCOMPARE(q(t.plain), plain);
        QStringList got;
        for (const auto& r : t.runs) {
            // The letters are added in a fixed order, c i b s l, so expected strings must use it
            // too: "ib" and never "bi".
            QString flags;
            if (r.attributes & StyledText::code) flags += u'c';
            if (r.attributes & StyledText::emphasis) flags += u'i';
            if (r.attributes & StyledText::strong) flags += u'b';
            if (r.attributes & StyledText::strikethrough) flags += u's';
            if (!r.link.empty()) flags += QStringLiteral("l(") + q(r.link) + u')';
            // Run positions are byte offsets into the UTF-8 text, so the piece is cut from the
            // std::string before it is converted. Runs without style are left out of the list.
            if (!flags.isEmpty()) got << flags + u':' + q(t.plain.substr(r.start, r.end - r.start));
        }
        QCOMPARE(got, styled);
        // Runs cover the text exactly.
        std::size_t at = 0;
        // Unstyled runs count here too: each must begin where the one before ended, with no gap or
        // overlap, and the last must end with the text.
        for (const auto& r : t.runs) {
            QCOMPARE(r.start, at);
            at = r.end;
        }
        QCOMPARE(at, t.plain.size());
    }

    // Pathological delimiter and bracket runs stay linear enough to finish at once.
    void longHostileRunsFinish() {
        std::string stars(20000, '*');
        std::string text = stars + "a" + stars;
        // Only a non-empty result is asked for, not which of the stars pair up.
        QCOMPARE(InlineMarkdown::parse(text).plain.size() > 0, true);
        std::string brackets(50000, '[');
        QCOMPARE(InlineMarkdown::parse(brackets).plain, brackets);
        std::string ticks;
        // Each run of backticks has a length of its own, from 1 to 299, so none can close another,
        // and all 44,850 stay as text.
        for (int i = 1; i < 300; ++i) ticks += std::string(static_cast<std::size_t>(i), '`') + "x";
        QCOMPARE(InlineMarkdown::parse(ticks).plain, ticks);
    }

    // Nothing from a transcript reaches the rich-text engine as markup.
    void hostileTextIsShownAsText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("image") << "<img src=\"file:///etc/passwd\">" << "<img src=\"file:///etc/passwd\">";
        QTest::newRow("style") << "<style>body{color:red}</style>x" << "<style>body{color:red}</style>x";
        QTest::newRow("entity") << "&amp; &lt;b&gt; &#65;" << "& <b> A";
        QTest::newRow("remote image") << "![x](https://a.org/t.png)" << "x";
        QTest::newRow("file image") << "![x](file:///etc/passwd)" << "x";
        QTest::newRow("closing tags") << "</span></a></b>after" << "</span></a></b>after";
        // The space inside the target keeps this from being a link at all, so the quote and the
        // tag after it are shown as written.
        QTest::newRow("quotes in a link target") << "[x](https://a.org/\"><img src=y>)" << "[x](https://a.org/\"><img src=y>)";
        QTest::newRow("html in code") << "`<img src=x>`" << "<img src=x>";
        QTest::newRow("html in link text") << "[<img src=x>](https://a.org)" << "<img src=x>";
        QTest::newRow("javascript link") << "[go](javascript:alert(1))" << "go";
        QTest::newRow("data link") << "[go](data:text/html,<b>x</b>)" << "go";
        QTest::newRow("apostrophe") << "it's \"quoted\"" << "it's \"quoted\"";
    }

    void hostileTextIsShownAsText() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // Searching for "img" puts highlight marks in the middle of the hostile tags, so escaping
        // has to hold on both sides of a mark as well.
        QString html = inlineHtml(text.toStdString(), "img");
        Rendered r = render(html);
        QCOMPARE(lines(r.plain), shown);
        QVERIFY(!r.anyImage);
        for (const auto& href : r.anchors) {
            QVERIFY2(href.startsWith("https://") || href.startsWith("http://") || href.startsWith("mailto:"),
                     qPrintable(href));
        }
        // Only our own tags appear in the markup.
        QString stripped = html;
        for (const char* own : {"<span style=", "</span>", "<b>", "</b>", "<i>", "</i>", "<s>", "</s>",
                                "<a href=", "</a>", "<br/>"})
            stripped.replace(QLatin1String(own), QString());
        QVERIFY2(!stripped.contains(u'<'), qPrintable(html));
    }

    void linksOpenOnlyForWebAndMail() {
        QVERIFY(InlineMarkdown::isOpenableLink("https://example.org"));
        QVERIFY(InlineMarkdown::isOpenableLink("HTTP://example.org"));
        QVERIFY(InlineMarkdown::isOpenableLink("mailto:a@b.org"));
        QVERIFY(!InlineMarkdown::isOpenableLink("javascript:alert(1)"));
        QVERIFY(!InlineMarkdown::isOpenableLink("file:///etc/passwd"));
        // A scheme alone is not enough; something must follow it, and it may hold no space or line
        // break.
        QVERIFY(!InlineMarkdown::isOpenableLink("https://"));
        QVERIFY(!InlineMarkdown::isOpenableLink("https://a.org/x y"));
        QVERIFY(!InlineMarkdown::isOpenableLink("https://a.org/\nx"));
        // The "&" has to survive both the escaping into the attribute and Qt's reading of it. The
        // ftp link must leave no anchor.
        Rendered r = render(inlineHtml("[a](https://a.org/?q=1&r=2) [b](ftp://x)"));
        QCOMPARE(r.anchors, QStringList{"https://a.org/?q=1&r=2"});
    }

    void onlyWebAndMailLinksReachTheDesktop() {
        // Handlers are set for the refused schemes as well, so a link that got through would be
        // recorded here instead of reaching the real desktop.
        UrlCatcher catcher;
        for (const char* scheme : {"http", "https", "mailto", "javascript", "file", "data"})
            QDesktopServices::setUrlHandler(scheme, &catcher, "open");
        MarkdownText markdown;
        QVERIFY(markdown.openLink("https://example.org/a"));
        QVERIFY(markdown.openLink("mailto:a@b.org"));
        QVERIFY(!markdown.openLink("javascript:alert(1)"));
        QVERIFY(!markdown.openLink("file:///etc/passwd"));
        QVERIFY(!markdown.openLink("data:text/html,x"));
        QVERIFY(!markdown.openLink(" https://example.org"));
        // The outer parentheses keep the commas in the list from being taken as macro arguments.
        QCOMPARE(catcher.opened, (QStringList{"https://example.org/a", "mailto:a@b.org"}));
        // The handlers are global and point at the local catcher, so they must be removed before
        // it is destroyed.
        for (const char* scheme : {"http", "https", "mailto", "javascript", "file", "data"})
            QDesktopServices::unsetUrlHandler(scheme);

        // The QML entry points mark terms and escape like the C++ ones.
        Rendered r = render(markdown.inlineText("<i>x</i> **Über**", "uber"));
        QCOMPARE(r.plain, QStringLiteral("<i>x</i> Über"));
        QCOMPARE(highlighted(r), QStringList{"Über"});
        QCOMPARE(render(markdown.inlineText("a `b`")).plain, QStringLiteral("a b"));
    }

    void richTextKeepsStylesAndWhitespace() {
        Rendered r = render(inlineHtml("**b** *i* ~~s~~ `c`\n  two"));
        QCOMPARE(lines(r.plain), QStringLiteral("b i s c\n  two"));
        bool bold = false, italic = false, strike = false, code = false;
        // Each flag is set only if a fragment consists of exactly that letter, so a missing or
        // merged piece fails the check as well.
        for (const auto& [text, fmt] : r.fragments) {
            if (text == "b") bold = fmt.fontWeight() >= QFont::Bold;
            if (text == "i") italic = fmt.fontItalic();
            if (text == "s") strike = fmt.fontStrikeOut();
            if (text == "c") code = fmt.fontFamilies().toStringList().contains("monospace") &&
                                    fmt.background().style() != Qt::NoBrush;
        }
        QVERIFY(bold);
        QVERIFY(italic);
        QVERIFY(strike);
        QVERIFY(code);
    }

    // Terms are found in the folded text and marked at the right characters, whatever the
    // byte lengths of the characters before them.
    void highlightRanges_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("case ignored, marked twice") << "Foo food" << "foo" << QStringList{"Foo", "foo"};
        // The query "uber" matches "über" with its accent folded away, but not "Übung", which
        // shares only the first two letters.
        QTest::newRow("umlauts") << "Größe über Übung" << "uber" << QStringList{"über"};
        QTest::newRow("after umlauts") << "äöü Straße end" << "end" << QStringList{"end"};
        QTest::newRow("combining marks") << "cafe\u0301 and cafe" << "café" << QStringList{"cafe\u0301", "cafe"};
        QTest::newRow("after emoji") << "👩‍👩‍👧 family 🇩🇪 flag" << "flag" << QStringList{"flag"};
        QTest::newRow("emoji term") << "a 👍 b 👍" << "👍" << QStringList{"👍", "👍"};
        // Marks come in the order of the text, not in that of the query.
        QTest::newRow("two terms") << "alpha beta gamma" << "gamma alpha" << QStringList{"alpha", "gamma"};
        // Inside code, the highlight colour takes the place of the code's own background.
        QTest::newRow("inside styles") << "**Über** `über`" << "uber" << QStringList{"Über", "über"};
        QTest::newRow("no terms") << "Foo" << "  " << QStringList{};
        QTest::newRow("phrase") << "ein Satz, ein Satz" << "\"ein satz\"" << QStringList{"ein Satz", "ein Satz"};
    }

    void highlightRanges() {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(QStringList, marked);
        Rendered r = render(inlineHtml(text.toStdString(), query.toUtf8().constData()));
        QStringList got = highlighted(r);
        // Inline code has a background of its own; count only the highlight colour.
        got.clear();
        // inlineHtml renders with a default RichTextStyle, so a default one here supplies the
        // colour to look for.
        for (const auto& [t, fmt] : r.fragments)
            if (fmt.background().color() == RichTextStyle{}.highlight) got << t;
        QCOMPARE(got, marked);
    }

    // A link takes the style's colour (the palette's link blue is unreadable on dark); without
    // one the document's own colour stays.
    void linksTakeTheStyleColour() {
        RichTextStyle style;
        style.link = QColor(10, 200, 120);
        const Rendered coloured = render(MarkdownParser::inlineText("vor [Handbuch](https://a.org) nach", nullptr, style));
        const Rendered plain = render(MarkdownParser::inlineText("vor [Handbuch](https://a.org) nach", nullptr, RichTextStyle{}));
        QCOMPARE(coloured.anchors, QStringList{"https://a.org"});
        // Guards against a loop that never meets the link text and so would check nothing.
        bool found = false;
        for (const auto& [t, fmt] : coloured.fragments) {
            if (t != QLatin1String("Handbuch")) continue;
            found = true;
            QCOMPARE(fmt.foreground().color(), style.link);
        }
        QVERIFY(found);
        for (const auto& [t, fmt] : plain.fragments)
            if (t == QLatin1String("Handbuch")) QVERIFY(fmt.foreground().color() != style.link);
    }

    void highlightOnPlainTextAndBold() {
        SearchQuery query("tag");
        // This text is not read as Markdown: the stars and the tag are shown literally, and only
        // the term is marked.
        Rendered plain = render(MarkdownParser::highlightedPlain("**Tag** <b>", query, RichTextStyle{}));
        QCOMPARE(plain.plain, QStringLiteral("**Tag** <b>"));
        QCOMPARE(highlighted(plain), QStringList{"Tag"});

        Rendered bold = render(
            MarkdownParser::highlightedPlain("ein Tag", query, RichTextStyle{}, HighlightMark::bold));
        QStringList boldPieces;
        for (const auto& [t, fmt] : bold.fragments) {
            // Holds for every fragment: a bold mark takes the place of the background and does not
            // come on top of it.
            QCOMPARE(fmt.background().style(), Qt::NoBrush);
            if (fmt.fontWeight() >= QFont::Bold) boldPieces << t;
        }
        QCOMPARE(boldPieces, QStringList{"Tag"});
    }

    void overlappingRangesMarkOnce() {
        StyledText t = StyledText::fromPlain("abcabc");
        // The ranges exclude their end: 0 to 4 and 2 to 6 overlap at 2 and 3 and together cover
        // all six characters. After normalize() that is one run, not three.
        t.addAttribute(0, 4, StyledText::highlight);
        t.addAttribute(2, 6, StyledText::highlight);
        t.normalize();
        QCOMPARE(t.runs.size(), std::size_t(1));
        QCOMPARE(t.runs[0].attributes, unsigned(StyledText::highlight));
    }
};

// Supplies main() with an application object. The .moc file below is needed because classes with
// Q_OBJECT are defined in this source file.
QTEST_MAIN(MarkdownParserTest)
#include "MarkdownParserTest.moc"
