#pragma once

#include <QLocale>
#include <QString>

#include <span>
#include <vector>

#include "model/ChatRecords.h"
#include "model/Transcript.h"

// The texts of the bar above a conversation.
namespace brinquell::ConversationHeaderText {

// The prompts the user typed: user rows whose message has no automated origin.
int ownPromptCount(std::span<const TranscriptRow> rows);

// Source, project, period, own prompts (not for automated sessions), model, "automatisch",
// "archiviert", each only when it applies, joined by " · ". Dates in the local time zone; the
// project and the model, which come from the session, each in an isolate of its own.
QString metaLine(const Conversation& conversation, int ownPrompts, const QLocale& locale);

// "k von n" for the match at `index`, "Keine Treffer" when there are none.
QString matchText(int index, int count);

}  // namespace brinquell::ConversationHeaderText
