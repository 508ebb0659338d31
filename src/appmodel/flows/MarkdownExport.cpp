/*
 * Writes a conversation to a Markdown file the user places. save() fills the chooser's request,
 * with proposedName() supplying the suggested name, and returns; formatting, writing and reporting
 * happen in the chooser's callback. That callback therefore owns or guards what it uses: it shares
 * the conversation and holds the error queue weakly.
 */
#include "flows/MarkdownExport.h"

#include <QCoreApplication>
#include <QPointer>

#include "base/QtValues.h"
#include "flows/Dialogs.h"
#include "foundation/Files.h"
#include "foundation/Text.h"
#include "model/TranscriptFormatter.h"
#include "stores/ErrorQueue.h"

namespace brinquell::MarkdownExport {

QString proposedName(const std::string& title) {
    // "a/b: c" becomes "a-b- c". The cut counts graphemes, so an accented letter or emoji is not
    // split, and the suffix comes on top of the 80.
    std::string name = text::replaceAll(text::replaceAll(title, "/", "-"), ":", "-");
    return qtv::str(text::graphemePrefix(name, 80)) + QStringLiteral(".md");
}

void save(Dialogs& dialogs, ErrorQueue& errors, std::shared_ptr<const Conversation> conversation,
          const std::filesystem::path& folder, std::function<void(const std::filesystem::path&)> saved) {
    if (!conversation) return;
    Dialogs::SaveRequest request;
    request.title = QCoreApplication::translate("brinquell::MarkdownExport", "Chat als Markdown-Datei sichern");
    request.folder = folder;
    request.suggestedName = proposedName(conversation->title);
    request.nameFilters = {QCoreApplication::translate("brinquell::MarkdownExport", "Markdown (*.md *.markdown)")};
    QPointer<ErrorQueue> queue(&errors);
    // The chooser answers later; the shared value it holds is the one that was shown.
    dialogs.chooseToSave(request, [queue, conversation, saved = std::move(saved)](
                                      std::optional<std::filesystem::path> chosen) {
        if (!chosen) return;
        // Formatted only now, so a cancelled chooser costs no formatting.
        const std::string markdown = TranscriptFormatter::format(*conversation);
        std::string error;
        // The user's own file: made as any new file of theirs is (their umask).
        if (files::writeAtomically(*chosen, markdown, &error, files::kUserFileMode)) {
            if (saved) saved(*chosen);
            return;
        }
        // The queue may have gone while the chooser was open; the failure is then not reported.
        if (queue)
            queue->report(QCoreApplication::translate("brinquell::MarkdownExport",
                                                      "Die Markdown-Datei ließ sich nicht sichern: %1")
                              .arg(qtv::str(error)));
    });
}

}  // namespace brinquell::MarkdownExport
