#pragma once

#include <QChar>
#include <QString>

// The access keys of menu titles and entries, written as Qt writes them: "&Datei" makes D the
// key, "&&" is a plain ampersand.
namespace brinquell::Mnemonics {

// The key, in upper case; a null character when the text has none.
QChar key(const QString& text);

// The text as shown without its mark: "&Datei" gives "Datei", "A && B" gives "A & B".
QString plain(const QString& text);

// The text as styled text for a label (escaped), its key underlined when `underlined`.
QString styled(const QString& text, bool underlined);

}  // namespace brinquell::Mnemonics
