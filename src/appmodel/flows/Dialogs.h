#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <optional>

namespace brinquell {

// The small dialogs a flow needs, answered later through a callback (a dialog never blocks the
// event loop). The program shows real dialogs; tests script the answers.
class Dialogs {
public:
    struct Question {
        QString title;
        QString message;
        QStringList buttons;  // the first is the default; the answer is its index
    };
    struct OpenRequest {
        QString title;
        QString message;
        std::filesystem::path folder;  // where the chooser opens
        QStringList nameFilters;       // e.g. "ZIP-Archiv (*.zip)"
        bool files = true;             // files may be chosen
        bool folders = false;          // folders may be chosen
        // The window that asks, over which the chooser opens and which is in front again after
        // it; none for the main window.
        QPointer<QObject> window;
    };
    struct SaveRequest {
        QString title;
        std::filesystem::path folder;
        QString suggestedName;
        QStringList nameFilters;
    };

    using Chosen = std::function<void(std::optional<std::filesystem::path>)>;

    virtual ~Dialogs() = default;

    // `answer` gets the index of the pressed button, nothing when the question was dismissed.
    virtual void ask(const Question& question, std::function<void(std::optional<int>)> answer) = 0;
    // `chosen` gets the chosen item, nothing when the chooser was cancelled.
    virtual void chooseToOpen(const OpenRequest& request, Chosen chosen) = 0;
    virtual void chooseToSave(const SaveRequest& request, Chosen chosen) = 0;
    // `done` is called once the message is closed.
    virtual void showMessage(const QString& title, const QString& message, std::function<void()> done = {}) = 0;
};

}  // namespace brinquell
