#pragma once

namespace brinquell::DesktopChooser {

// Before the application object exists: asks Qt for its desktop-portal theme (which keeps the
// desktop's own theme underneath) when the user chose no theme, a session bus exists and the
// theme is installed. Its file dialogs are then the desktop's own chooser.
void prefer();

// With the application object: the portal theme is in use and a portal answers on the session
// bus. Otherwise the window shows its own chooser.
bool available();

}  // namespace brinquell::DesktopChooser
