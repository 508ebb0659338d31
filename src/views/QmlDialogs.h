#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <initializer_list>
#include <map>
#include <optional>

#include "flows/Dialogs.h"

namespace brinquell {

// The dialogs of the program, one at a time in the order asked: each request gets a token of
// its own and waits its turn; when its turn comes it goes to the QML dialog host as a signal, and
// the next one comes up once its answer has been handled. A second request never takes the place
// of the first. The host shows the signalled request and answers it (answerShown, chooseShown);
// a test that keeps the host from showing answers by the token instead.
class QmlDialogs : public QObject, public Dialogs {
    Q_OBJECT
    // Files and folders are chosen with the desktop's own chooser (through its portal); else
    // with the window's own.
    Q_PROPERTY(bool desktopChooser READ desktopChooser CONSTANT)

public:
    explicit QmlDialogs(bool desktopChooser = false, QObject* parent = nullptr);

    bool desktopChooser() const { return desktopChooser_; }

    void ask(const Question& question, std::function<void(std::optional<int>)> answer) override;
    void chooseToOpen(const OpenRequest& request, Chosen chosen) override;
    void chooseToSave(const SaveRequest& request, Chosen chosen) override;
    void showMessage(const QString& title, const QString& message, std::function<void()> done) override;

    // For the window's own chooser: a location as a path to show and edit.
    Q_INVOKABLE static QString localPath(const QUrl& location);
    // Where a path typed in the chooser leads: "~" is the home folder ("~/…" below it), a path
    // that does not start at the root starts in `folder` (the folder shown).
    Q_INVOKABLE static QUrl typedLocation(const QUrl& folder, const QString& typed);
    // What a typed path names: "folder", "file", "missing" (nothing is there, but its folder
    // is) or "missingFolder" (its folder is missing too); for the last two, what the chooser
    // says of it.
    Q_INVOKABLE static QString typedKind(const QUrl& folder, const QString& typed);
    Q_INVOKABLE static QString typedProblem(const QUrl& folder, const QString& typed);
    // The folder a typed path is, or is (or would be) in; and its last part.
    Q_INVOKABLE static QUrl typedFolder(const QUrl& folder, const QString& typed);
    Q_INVOKABLE static QString typedName(const QUrl& folder, const QString& typed);
    // The folder above a local folder; empty at the root.
    Q_INVOKABLE static QUrl parentFolder(const QUrl& folder);
    // The patterns of filter texts: "ZIP-Archiv (*.zip *.json)" gives *.zip and *.json; a text
    // without parentheses gives none.
    Q_INVOKABLE static QStringList filterPatterns(const QVariant& filters);
    // The filter texts as one line, separated by commas. Both take the texts as a QML list of
    // strings.
    Q_INVOKABLE static QString filterSummary(const QVariant& filters);
    // The folder to show for `folder`: itself when it exists, else the nearest folder above
    // it that does, else the home folder.
    Q_INVOKABLE static QUrl existingFolder(const QUrl& folder);
    // True when the folder holds nothing at all (hidden entries aside), files included.
    Q_INVOKABLE static bool folderIsEmpty(const QUrl& folder);
    // Where the save form's `name` (a name, a path below `folder`, "~/…" or an absolute path)
    // leads, checked before anything is written: "ok", "exists" (a file is there),
    // "missingFolder", "isFolder" or "noName". A name that matches none of the types in
    // `nameFilters` (the filter texts, as for filterPatterns) gets the first type's extension.
    Q_INVOKABLE static QString saveCheck(const QUrl& folder, const QString& name, const QVariant& nameFilters);
    // The file to write.
    Q_INVOKABLE static QUrl saveLocation(const QUrl& folder, const QString& name, const QVariant& nameFilters);
    // What is wrong with the name, or for an existing file the question whether to replace it.
    Q_INVOKABLE static QString saveProblem(const QUrl& folder, const QString& name, const QVariant& nameFilters);
    // The replace question's text.
    Q_INVOKABLE static QString replaceDetail(const QUrl& folder, const QString& name, const QVariant& nameFilters);

    // From the host, for the request it shows: the pressed button (-1 when dismissed; a message
    // is closed by any), the chosen location (empty when cancelled).
    Q_INVOKABLE void answerShown(int button);
    Q_INVOKABLE void chooseShown(const QUrl& location);

    // The same for the request `token`, shown or still waiting (a request answered twice, or of
    // another kind, is left as it is); closed() dismisses it whatever its kind.
    Q_INVOKABLE void answered(int token, int button);
    Q_INVOKABLE void chosen(int token, const QUrl& location);
    Q_INVOKABLE void closed(int token);

    // The token of the request whose turn it is, 0 while none is; the requests not answered yet.
    int shownToken() const { return shown_; }
    int pendingCount() const { return int(requests_.size()); }

signals:
    // A request's turn has come: the host shows it.
    void questionRequested(int token, const QString& title, const QString& message, const QStringList& buttons);
    // `window` is the window that asks (null: the main window).
    void openRequested(int token, const QString& title, const QString& message, const QUrl& folder,
                       const QStringList& nameFilters, bool files, bool folders, QObject* window);
    void saveRequested(int token, const QString& title, const QUrl& folder, const QString& suggestedName,
                       const QStringList& nameFilters);
    void messageRequested(int token, const QString& title, const QString& message);

private:
    enum class Kind { question, message, open, save };
    struct Request {
        Kind kind;
        Question question;  // a question's, or a message's title and text
        OpenRequest open;
        SaveRequest save;
        std::function<void(std::optional<int>)> answer;
        Chosen chosen;
        std::function<void()> done;
    };

    void enqueue(Request request);
    // Signals the first request waiting when none is shown and no answer is being handled.
    void showNext();
    void show(int token, Request request);
    // Takes the request `token` out of the queue when it is of one of `kinds`; the next request
    // comes up after the caller has handled the answer.
    std::optional<Request> take(int token, std::initializer_list<Kind> kinds);

    bool desktopChooser_ = false;
    int next_ = 1;
    std::map<int, Request> requests_;  // by token: in the order asked
    int shown_ = 0;
    bool settling_ = false;  // an answer was given; the next request comes up on the next turn
};

}  // namespace brinquell
