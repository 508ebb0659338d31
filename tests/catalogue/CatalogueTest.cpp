/*
 * Reads two Qt translation files into maps with the same kind of key and reports where the
 * catalogue falls short of the extracted texts. One test feeds the reader and the comparison small
 * hand-written files, so that each kind of gap is known to be noticed. The other runs lupdate over
 * the real sources into a temporary file and compares the result with the real catalogue. The
 * comparison gives back a report as text, and an empty report means success.
 */
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>
#include <set>

// The English catalogue against the texts the build extracts from the sources: every text needs
// a finished translation that keeps the source's placeholders.
class CatalogueTest : public QObject {
    Q_OBJECT

    struct Message {
        QString context;
        QString source;
        QString comment;
        bool finished = false;
        QStringList translations;   // one, or one per plural form
    };
    using Catalogue = std::map<QString, Message>;   // by context, source and comment

    // The separator is a control character, so that the parts cannot run together: context "ab"
    // with source "c" and context "a" with source "bc" stay two keys.
    static QString key(const Message& m) { return m.context + u'\x1f' + m.source + u'\x1f' + m.comment; }

    // Relies on the order of elements in a file: a context's name before its messages, and a
    // message's source and comment before its translation, since the entry is stored when the
    // translation ends. Of two messages with the same key the later one stays.
    static Catalogue read(const QByteArray& xml) {
        Catalogue out;
        QXmlStreamReader reader(xml);
        QString context;
        Message message;
        // atEnd() also turns true on an XML error, so a broken file gives the entries before the
        // error and no failure of its own.
        while (!reader.atEnd()) {
            reader.readNext();
            if (!reader.isStartElement()) continue;
            const auto name = reader.name();
            if (name == u"name") {
                context = reader.readElementText();
            } else if (name == u"message") {
                // Starting afresh keeps the comment or plural forms of the message before from
                // leaking into this one.
                message = Message{context, {}, {}, false, {}};
            } else if (name == u"source") {
                message.source = reader.readElementText();
            } else if (name == u"comment") {
                message.comment = reader.readElementText();
            } else if (name == u"translation") {
                const QString type = reader.attributes().value(QLatin1String("type")).toString();
                // Any type attribute, not just "unfinished", makes the translation count as not
                // finished.
                message.finished = type.isEmpty();
                // Either text, or one <numerusform> per plural form.
                QString text;
                while (!reader.atEnd()) {
                    reader.readNext();
                    if (reader.isCharacters()) text += reader.text();
                    else if (reader.isStartElement() && reader.name() == u"numerusform")
                        message.translations << reader.readElementText();
                    else if (reader.isEndElement() && reader.name() == u"translation") break;
                }
                // With plural forms, the text gathered between them is just layout and is dropped.
                // Without them the text is the one translation, even when empty, so the list
                // always holds at least one entry.
                if (message.translations.isEmpty()) message.translations << text;
                out[key(message)] = message;
            }
        }
        return out;
    }

    // Sorted and without duplicates, so a translation may reorder or repeat placeholders: "%2 of
    // %1" matches "%1 von %2". One digit is read, so "%12" counts as "%1".
    static QStringList placeholders(const QString& text) {
        static const QRegularExpression marker(QStringLiteral("%(\\d|n)"));
        QStringList found;
        for (auto it = marker.globalMatch(text); it.hasNext();) found << it.next().captured();
        found.sort();
        found.removeDuplicates();
        return found;
    }

    static QString describe(const Message& m) {
        // Both values go into one arg() call, which fills them in a single pass. With chained
        // calls a source such as "%1 von %2" would have its own markers replaced.
        return QStringLiteral("  [%1] \"%2\"").arg(m.context, m.source) +
               (m.comment.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(m.comment));
    }

    // The texts of `extracted` that the catalogue lacks, leaves unfinished or translates without
    // the source's placeholders; empty when it is whole.
    static QString problems(const Catalogue& extracted, const Catalogue& catalogue) {
        QStringList missing, unfinished, placeholderLost;
        // Only the keys of the extracted side matter, not its translations or their state. Texts
        // that stand in the catalogue alone are not reported. The map's order sorts each list by
        // context, source and comment.
        for (const auto& [k, text] : extracted) {
            auto found = catalogue.find(k);
            if (found == catalogue.end()) {
                missing << describe(text);
                continue;
            }
            const Message& m = found->second;
            // Blank means that every form is blank. If one plural form of "%n Suchen" is filled
            // and another left blank, the text passes here and the blank form is caught below for
            // its lost "%n".
            const bool empty = std::all_of(m.translations.begin(), m.translations.end(),
                                           [](const QString& t) { return t.trimmed().isEmpty(); });
            if (!m.finished || empty) {
                unfinished << describe(text);
                continue;
            }
            for (const QString& t : m.translations) {
                if (placeholders(t) != placeholders(m.source)) {
                    // arg() applies to the short literal alone, before the joining, so
                    // placeholders in the described source stay as they are. After the first bad
                    // form the loop stops, which gives one line per text.
                    placeholderLost << describe(text) + QStringLiteral(" -> \"%1\"").arg(t);
                    break;
                }
            }
        }
        QString report;
        auto add = [&report](const char* heading, const QStringList& lines) {
            // A heading without lines would make the report non-empty and fail a whole catalogue.
            if (lines.isEmpty()) return;
            report += QLatin1String(heading) + u'\n' + lines.join(u'\n') + u'\n';
        };
        add("Missing from the English catalogue:", missing);
        add("Left unfinished (or empty) in the English catalogue:", unfinished);
        add("Translated without the source's placeholders:", placeholderLost);
        return report;
    }

    // A file that cannot be opened gives an empty list, just like one with blank lines only; the
    // caller has to check for that.
    static QStringList lines(const char* file) {
        QFile f(QString::fromUtf8(file));
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList out;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.trimmed().isEmpty()) out << QString::fromUtf8(line.trimmed());
        return out;
    }

    static QByteArray ts(const char* body) {
        return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><!DOCTYPE TS><TS version=\"2.1\">") + body +
               "</TS>";
    }

private slots:
    // The checker itself, on a small catalogue: each kind of gap is named with its text.
    void namesEveryGap() {
        // "Fehlt" stands in both contexts here but only in A in the catalogue, so it is found
        // missing for B only if the context is part of the key.
        const Catalogue extracted = read(ts(
            "<context><name>A</name>"
            "<message><source>Fertig</source><translation type=\"unfinished\"></translation></message>"
            "<message><source>Offen</source><translation type=\"unfinished\"></translation></message>"
            "<message><source>Fehlt</source><translation type=\"unfinished\"></translation></message>"
            "<message><source>%1 von %2</source><translation type=\"unfinished\"></translation></message>"
            "<message numerus=\"yes\"><source>%n Suchen</source><translation type=\"unfinished\">"
            "<numerusform></numerusform><numerusform></numerusform></translation></message>"
            "</context><context><name>B</name>"
            "<message><source>Fehlt</source><translation type=\"unfinished\"></translation></message>"
            "</context>"));
        const Catalogue catalogue = read(ts(
            "<context><name>A</name>"
            "<message><source>Fertig</source><translation>Done</translation></message>"
            "<message><source>Offen</source><translation type=\"unfinished\">Open</translation></message>"
            "<message><source>%1 von %2</source><translation>%1 of</translation></message>"
            "<message numerus=\"yes\"><source>%n Suchen</source><translation>"
            "<numerusform>%n search</numerusform><numerusform>%n searches</numerusform></translation></message>"
            "<message><source>Fehlt</source><translation>Missing</translation></message>"
            "</context>"));
        const QString report = problems(extracted, catalogue);
        // The heading is matched together with the line after it. A wrongly reported "Fehlt" of
        // context A would sort before B's and break the match.
        QVERIFY2(report.contains(QLatin1String("Missing from the English catalogue:\n  [B] \"Fehlt\"\n")), qPrintable(report));
        QVERIFY2(report.contains(QLatin1String("Left unfinished (or empty) in the English catalogue:\n  [A] \"Offen\"\n")),
                 qPrintable(report));
        QVERIFY2(report.contains(QLatin1String("  [A] \"%1 von %2\" -> \"%1 of\"")), qPrintable(report));
        QVERIFY2(!report.contains(QLatin1String("Fertig")) && !report.contains(QLatin1String("Suchen")), qPrintable(report));
        // Compared with itself nothing can be missing, but the lost "%2" still shows, because a
        // translation is measured against its source text.
        QVERIFY(problems(catalogue, catalogue).contains(QLatin1String("%1 of")));
    }

    void catalogueHoldsEveryExtractedText() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString extractedFile = dir.filePath(QStringLiteral("extracted.ts"));
        QStringList arguments = lines(BRINQUELL_CATALOGUE_OPTIONS);
        QVERIFY(!arguments.isEmpty());
        // "@" hands lupdate a file that lists the sources. The output goes to a new file in the
        // temporary folder, so no earlier entries are merged into it.
        arguments << QStringLiteral("@" BRINQUELL_CATALOGUE_SOURCES) << QStringLiteral("-ts") << extractedFile;

        QProcess lupdate;
        lupdate.start(QStringLiteral(BRINQUELL_LUPDATE), arguments);
        QVERIFY2(lupdate.waitForFinished(120000), qPrintable(lupdate.errorString()));
        const QByteArray output = lupdate.readAllStandardOutput() + lupdate.readAllStandardError();
        // waitForFinished() also succeeds when the process crashed or reported an error, so both
        // the kind of exit and the code are checked.
        QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0, output.constData());

        QFile extractedTs(extractedFile), catalogueTs(QStringLiteral(BRINQUELL_CATALOGUE));
        QVERIFY(extractedTs.open(QIODevice::ReadOnly));
        QVERIFY(catalogueTs.open(QIODevice::ReadOnly));
        const Catalogue extracted = read(extractedTs.readAll());
        // Without this floor an extraction that found nothing would leave nothing to compare, and
        // the test would pass.
        QVERIFY2(extracted.size() > 100, output.constData());   // the extraction found the sources
        const QString report = problems(extracted, read(catalogueTs.readAll()));
        QVERIFY2(report.isEmpty(), qPrintable(QStringLiteral("\n") + report));
    }
};

// The guiless main sets up a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(CatalogueTest)
#include "CatalogueTest.moc"
