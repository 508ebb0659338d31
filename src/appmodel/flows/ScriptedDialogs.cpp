/*
 * Answers dialog requests from prepared queues. Each method records its request first and then
 * calls the callback before it returns, so calling code sees the answer while still inside its own
 * call.
 */
#include "flows/ScriptedDialogs.h"

namespace brinquell {

void ScriptedDialogs::ask(const Question& question, std::function<void(std::optional<int>)> answer) {
    questions.push_back(question);
    // Stays empty when no answer is queued, which the callback reads as a dismissed question.
    std::optional<int> a;
    if (!answers.empty()) {
        a = answers.front();
        answers.pop_front();
    }
    if (answer) answer(a);
}

std::optional<std::filesystem::path> ScriptedDialogs::nextPath() {
    // Opening and saving draw from this one queue, so paths must be queued in the order the
    // requests come.
    if (chosenPaths.empty()) return std::nullopt;
    auto p = chosenPaths.front();
    chosenPaths.pop_front();
    return p;
}

void ScriptedDialogs::chooseToOpen(const OpenRequest& request, Chosen chosen) {
    openRequests.push_back(request);
    auto p = nextPath();
    if (chosen) chosen(p);
}

void ScriptedDialogs::chooseToSave(const SaveRequest& request, Chosen chosen) {
    saveRequests.push_back(request);
    auto p = nextPath();
    if (chosen) chosen(p);
}

void ScriptedDialogs::showMessage(const QString& title, const QString& message, std::function<void()> done) {
    messages.emplace_back(title, message);
    if (done) done();
}

}  // namespace brinquell
