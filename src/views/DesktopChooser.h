#pragma once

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

}  // namespace brinquell::DesktopChooser
