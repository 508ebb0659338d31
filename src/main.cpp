// The entry: the headless and diagnostic modes run first and need neither a display nor the Qt
// libraries; only the window program loads its module, and with it Qt.
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "headless/HeadlessEntry.h"

namespace {

namespace fs = std::filesystem;

// Where the window module lies: beside the executable in a build tree, in the program's own
// library folder once installed. Both are found from the executable's own path, never through
// a search path, so no library from elsewhere can stand in for it.
std::vector<fs::path> windowModuleCandidates() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const fs::path dir = exe.parent_path();
    return {dir / BRINQUELL_WINDOW_MODULE, (dir / BRINQUELL_WINDOW_MODULE_INSTALLED).lexically_normal()};
}

int runWindowProgram(int argc, char* argv[]) {
    std::string failures;
    for (const auto& candidate : windowModuleCandidates()) {
        std::error_code ec;
        if (!fs::is_regular_file(candidate, ec)) continue;
        // RTLD_LOCAL: the module keeps its own symbols to itself.
        void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            failures += std::string("\n  ") + dlerror();
            continue;
        }
        using WindowMain = int (*)(int, char**);
        auto windowMain = reinterpret_cast<WindowMain>(dlsym(module, "brinquell_window_main"));
        if (!windowMain) {
            failures += std::string("\n  ") + candidate.string() + ": brinquell_window_main fehlt";
            continue;
        }
        return windowMain(argc, argv);
    }
    std::fprintf(stderr, "Das Fensterprogramm lässt sich nicht laden (%s nicht gefunden).%s\n",
                 BRINQUELL_WINDOW_MODULE, failures.c_str());
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    std::vector<std::string> args(argv, argv + argc);
    if (auto status = brinquell::HeadlessEntry::run(args)) return *status;
    return runWindowProgram(argc, argv);
}
