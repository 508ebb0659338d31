#pragma once

#include <deque>
#include <vector>

#include "flows/Dialogs.h"

namespace brinquell {

// Dialogs for tests: records every request and answers from queued answers at once (an empty
// queue answers "dismissed" / "cancelled").
class ScriptedDialogs : public Dialogs {
public:
    std::deque<std::optional<int>> answers;
    std::deque<std::optional<std::filesystem::path>> chosenPaths;

    std::vector<Question> questions;
    std::vector<OpenRequest> openRequests;
    std::vector<SaveRequest> saveRequests;
    std::vector<std::pair<QString, QString>> messages;

    void ask(const Question& question, std::function<void(std::optional<int>)> answer) override;
    void chooseToOpen(const OpenRequest& request, Chosen chosen) override;
    void chooseToSave(const SaveRequest& request, Chosen chosen) override;
    void showMessage(const QString& title, const QString& message, std::function<void()> done) override;

private:
    std::optional<std::filesystem::path> nextPath();
};

}  // namespace brinquell
