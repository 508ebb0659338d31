#include "texts/SessionText.h"

#include <algorithm>

#include "base/QtValues.h"

namespace brinquell::SessionText {

namespace {

constexpr char16_t kLre = 0x202A, kRle = 0x202B, kPdf = 0x202C, kLro = 0x202D, kRlo = 0x202E;
constexpr char16_t kLri = 0x2066, kRli = 0x2067, kFsi = 0x2068, kPdi = 0x2069;

// Characters that end a bidi paragraph (bidi class B).
bool endsParagraph(char16_t c) {
    return c == u'\n' || c == u'\r' || (c >= 0x1C && c <= 0x1E) || c == 0x85 || c == 0x2029;
}

// One line's piece, without its paragraph breaks.
void appendIsolated(QString& out, QStringView piece) {
    if (piece.isEmpty()) return;
    out += QChar(kFsi);
    int open = 0;  // the piece's own isolates not yet closed
    for (const QChar qc : piece) {
        const char16_t c = qc.unicode();
        if (endsParagraph(c)) {
            out += u' ';
        } else if (c == kLro) {
            out += QChar(kLre);
        } else if (c == kRlo) {
            out += QChar(kRle);
        } else if (c == kLri || c == kRli || c == kFsi) {
            ++open;
            out += qc;
        } else if (c == kPdi) {
            if (open == 0) continue;  // it would close ours
            --open;
            out += qc;
        } else {
            out += qc;
        }
    }
    for (; open > 0; --open) out += QChar(kPdi);
    out += QChar(kPdi);
}

}  // namespace

QString isolated(const QString& piece) {
    QString out;
    out.reserve(piece.size() + 2);
    appendIsolated(out, piece);
    return out;
}

QString isolated(std::string_view utf8) { return isolated(qtv::str(utf8)); }

QString closedParagraphs(const QString& text) {
    QString out;
    out.reserve(text.size() + 4);
    QString open;  // the controls the current line has opened and not closed, innermost last
    for (const QChar qc : text) {
        char16_t c = qc.unicode();
        if (c == kLro) c = kLre;
        if (c == kRlo) c = kRle;
        if (endsParagraph(c)) {
            open.clear();
        } else if (c == kLre || c == kRle || c == kLri || c == kRli || c == kFsi) {
            open += QChar(c);
        } else if (c == kPdf) {
            // Closes the innermost embedding, never across an isolate.
            if (!open.isEmpty() && (open.back() == QChar(kLre) || open.back() == QChar(kRle))) open.chop(1);
        } else if (c == kPdi) {
            // Closes the innermost isolate and the embeddings inside it.
            const qsizetype isolate =
                std::max({open.lastIndexOf(QChar(kLri)), open.lastIndexOf(QChar(kRli)), open.lastIndexOf(QChar(kFsi))});
            if (isolate >= 0) open.truncate(isolate);
        }
        out += QChar(c);
    }
    for (qsizetype i = open.size() - 1; i >= 0; --i) {
        const char16_t c = open.at(i).unicode();
        out += QChar(c == kLre || c == kRle ? kPdf : kPdi);
    }
    return out;
}

}  // namespace brinquell::SessionText
