/*
 * Asks glibc to release free heap memory; elsewhere giveBack does nothing.
 */
#include "foundation/FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace brinquell::FreedMemory {

void giveBack() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace brinquell::FreedMemory
