#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace brinquell::DesktopChooser {

// Before the application object exists: asks Qt for its desktop-portal theme (which keeps the
// desktop's own theme underneath) when the user chose no theme, a session bus exists and the
// theme is installed. Its file dialogs are then the desktop's own chooser. True when the
// portal theme is in use, asked for here or by the user.
bool prefer();

// Once the application object exists: the request of `prefer` is not handed on to the
// programs this one starts.
void forgetRequest();

// With the application object: the portal theme is in use and a portal answers on the session
// bus. Otherwise the window shows its own chooser.
bool available(bool portalTheme);

// A name and the patterns ("*.md") of one file type of the save chooser.
using FileType = std::pair<QString, QStringList>;

// Asks the desktop's chooser, through the portal, where to save (it asks itself before a file
// is replaced). `done` gets the chosen file, or nothing when the user cancelled; `failed` is
// called instead when the portal does not take the request, so that the window's own chooser
// can step in. Returns at once; the answers come on the main thread.
void chooseToSave(const QString& title, const QUrl& folder, const QString& suggestedName,
                  const std::vector<FileType>& types, std::function<void(std::optional<QUrl>)> done,
                  std::function<void()> failed);

}  // namespace brinquell::DesktopChooser
