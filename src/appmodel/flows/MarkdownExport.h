#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "model/ChatRecords.h"

namespace brinquell {

class Dialogs;
class ErrorQueue;

// Saving a conversation as a Markdown file placed through the save chooser.
namespace MarkdownExport {

// The title with "/" and ":" replaced by "-", cut to 80 characters, then ".md".
QString proposedName(const std::string& title);

// Asks where to save and writes the whole conversation there, atomically; a failed write goes
// to `errors`, a written file to `saved`. Cancelling writes nothing. `folder`: where the
// chooser opens.
void save(Dialogs& dialogs, ErrorQueue& errors, std::shared_ptr<const Conversation> conversation,
          const std::filesystem::path& folder,
          std::function<void(const std::filesystem::path&)> saved = {});

}  // namespace MarkdownExport
}  // namespace brinquell
