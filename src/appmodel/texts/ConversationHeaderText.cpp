/*
 * Builds the bar's texts from the values passed in and keeps no state. metaLine takes the prompt
 * count as a number instead of the rows, so counting and formatting stay independent. Fixed words
 * go through Qt's translate with German as the source text.
 */
#include "texts/ConversationHeaderText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

#include "base/QtValues.h"
#include "texts/SessionText.h"
#include "theme/DateFormat.h"

namespace brinquell::ConversationHeaderText {

namespace {

QString day(Date date, const QLocale& locale) {
    return DateFormat::abbreviated(qtv::dateTime(date).toLocalTime().date(), locale);
}

}  // namespace

int ownPromptCount(std::span<const TranscriptRow> rows) {
    int n = 0;
    // A user row without a source is not counted; the source is tested before message() is read.
    for (const auto& row : rows)
        if (row.kind.kase == TranscriptRow::Kind::Case::user && row.kind.source && !row.kind.message().automated) ++n;
    return n;
}

QString metaLine(const Conversation& conversation, int ownPrompts, const QLocale& locale) {
    QStringList parts;
    // Product names: not translated.
    parts << (conversation.source == ChatSource::claudeCode ? QStringLiteral("Claude Code") : QStringLiteral("claude.ai"));
    if (conversation.project) parts << SessionText::isolated(*conversation.project);
    const QString created = day(conversation.createdAt, locale);
    const QString updated = day(conversation.updatedAt, locale);
    // Compared as formatted text, so two moments on the same local day give one date instead of a
    // range.
    parts << (created == updated ? created : created + QStringLiteral(" – ") + updated);
    // An unset flag counts as not automated, so the prompt count is shown.
    const bool automated = conversation.automated.value_or(false);
    if (!automated) {
        // Just 1 takes the singular; 0 gives "0 Nachrichten von dir".
        parts << (ownPrompts == 1
                      ? QCoreApplication::translate("brinquell::ConversationHeaderText", "1 Nachricht von dir")
                      : QCoreApplication::translate("brinquell::ConversationHeaderText", "%1 Nachrichten von dir")
                            .arg(ownPrompts));
    }
    if (conversation.model) parts << SessionText::isolated(*conversation.model);
    if (automated) parts << QCoreApplication::translate("brinquell::ConversationHeaderText", "automatisch");
    if (conversation.isArchived)
        parts << QCoreApplication::translate("brinquell::ConversationHeaderText", "archiviert");
    return parts.join(QStringLiteral(" · "));
}

QString matchText(int index, int count) {
    if (count <= 0) return QCoreApplication::translate("brinquell::ConversationHeaderText", "Keine Treffer");
    // The index counts from zero: index 0 of 5 gives "1 von 5".
    return QCoreApplication::translate("brinquell::ConversationHeaderText", "%1 von %2").arg(index + 1).arg(count);
}

}  // namespace brinquell::ConversationHeaderText
