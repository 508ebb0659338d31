#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <vector>

#include "model/ChatRecords.h"

namespace brinquell::DateGrouping {

struct Section {
    QString label;
    std::vector<ConversationSummary> summaries;  // in the order given
};

// The label of one date: "Heute", "Gestern", "Letzte 7 Tage", "Letzte 30 Tage" (by whole days
// elapsed, not by midnights passed), else the month and year in the locale's words.
// `now` carries the time zone the calendar days are taken in.
QString label(Date date, const QDateTime& now, const QLocale& locale);

// Sections in the order their labels first occur; within one, the summaries keep their order.
// The caller passes the rows newest first, so the sections come from newest to oldest.
std::vector<Section> group(const std::vector<ConversationSummary>& summaries, const QDateTime& now,
                           const QLocale& locale);

// The same, now, in the local time zone and the interface language.
std::vector<Section> group(const std::vector<ConversationSummary>& summaries);

}  // namespace brinquell::DateGrouping
