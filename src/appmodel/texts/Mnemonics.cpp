#include "texts/Mnemonics.h"

namespace brinquell::Mnemonics {

namespace {

// The position of the key's character in `text`, or -1.
qsizetype keyAt(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;  // a plain ampersand
            continue;
        }
        if (text[i + 1].isSpace()) continue;  // a plain ampersand before a blank
        return i + 1;
    }
    return -1;
}

// The text without its marks; as escaped styled text with the key underlined, when `markup`.
QString render(const QString& text, bool underlined, bool markup) {
    const qsizetype at = keyAt(text);
    QString out;
    out.reserve(text.size() + 8);
    auto append = [&](QChar c) {
        if (!markup) out += c;
        else if (c == QLatin1Char('<')) out += QLatin1String("&lt;");
        else if (c == QLatin1Char('>')) out += QLatin1String("&gt;");
        else if (c == QLatin1Char('&')) out += QLatin1String("&amp;");
        else out += c;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The mark goes, "&&" is one ampersand; any other ampersand stays as it is.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size() && (i + 1 == at || text[i + 1] == QLatin1Char('&'))) ++i;
        if (i == at && underlined) {
            out += QLatin1String("<u>");
            append(text[i]);
            out += QLatin1String("</u>");
        } else {
            append(text[i]);
        }
    }
    return out;
}

}  // namespace

QChar key(const QString& text) {
    const qsizetype at = keyAt(text);
    return at < 0 ? QChar() : text[at].toUpper();
}

QString plain(const QString& text) { return render(text, false, false); }

QString styled(const QString& text, bool underlined) { return render(text, underlined, true); }

}  // namespace brinquell::Mnemonics
