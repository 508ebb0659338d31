/*
 * Holds the one shared environment, made at the first call.
 */
#include "ViewEnvironment.h"

namespace brinquell {

ViewEnvironment& ViewEnvironment::current() {
    static ViewEnvironment environment;
    return environment;
}

}  // namespace brinquell
