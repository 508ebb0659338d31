#include <cstdio>

#include "headless/DiagnosticModes.h"

namespace brinquell::DiagnosticModes {

int selfTest(const std::vector<std::string>& args) {
    std::fputs("Dieser Modus ist in diesem Build noch nicht verfügbar.\n", stderr);
    return 1;
}

}  // namespace brinquell::DiagnosticModes
