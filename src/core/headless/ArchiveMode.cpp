#include "archive/BackgroundArchiver.h"
#include "headless/DiagnosticModes.h"

namespace brinquell::DiagnosticModes {

// "--archive": one background archiving pass, with no display.
int archive() { return BackgroundArchiver::run(); }

}  // namespace brinquell::DiagnosticModes
