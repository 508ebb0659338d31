#pragma once

#include <string>
#include <vector>

// The modes that print their results and exit, each with the arguments after its flag.
namespace brinquell::DiagnosticModes {

int archive();
int incrementalTest(const std::vector<std::string>& args);
int selfTest(const std::vector<std::string>& args);
int handoverTest(const std::vector<std::string>& args);

}  // namespace brinquell::DiagnosticModes
