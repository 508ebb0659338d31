#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <map>

#include "flows/Dialogs.h"

namespace brinquell {

// The dialogs of the program: each request goes to the QML dialog host as a signal with a
// token of its own; the host shows the real dialogs one after the other and reports back with
// each request's token.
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

    // For the window's own chooser: a location as a path to show and edit, and a typed path
    // ("~" for the home folder) as a location.
    Q_INVOKABLE static QString localPath(const QUrl& location);
    Q_INVOKABLE static QUrl localUrl(const QString& path);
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

    // From the host: the pressed button (-1 when dismissed), the chosen location (empty when
    // cancelled), the message closed.
    Q_INVOKABLE void answered(int token, int button);
    Q_INVOKABLE void chosen(int token, const QUrl& location);
    Q_INVOKABLE void closed(int token);

signals:
    void questionRequested(int token, const QString& title, const QString& message, const QStringList& buttons);
    void openRequested(int token, const QString& title, const QString& message, const QUrl& folder,
                       const QStringList& nameFilters, bool files, bool folders);
    void saveRequested(int token, const QString& title, const QUrl& folder, const QString& suggestedName,
                       const QStringList& nameFilters);
    void messageRequested(int token, const QString& title, const QString& message);

private:
    bool desktopChooser_ = false;
    int next_ = 1;
    std::map<int, std::function<void(std::optional<int>)>> questions_;
    std::map<int, Chosen> choosers_;
    std::map<int, std::function<void()>> messages_;
};

}  // namespace brinquell
