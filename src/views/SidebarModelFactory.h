#pragma once

namespace brinquell {

class SidebarModel;
struct ViewEnvironment;

// The sidebar's list over the environment's stores: selection through the interface state,
// snippets coloured from the theme (and again at every change of scheme).
SidebarModel* makeSidebarModel(const ViewEnvironment& env);

}  // namespace brinquell
