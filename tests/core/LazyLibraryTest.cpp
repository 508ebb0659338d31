// Libraries opened on first use: a found function is the library's own, a missing library or
// function leaves no half-filled table behind.
#include <gtest/gtest.h>
#include <zlib.h>

#include "foundation/LazyLibrary.h"

// Declared only so that its type can be named; no library has it.
extern "C" int brinquell_lazy_test_missing(int);

namespace brinquell {
namespace {

#define ZLIB_FUNCTIONS(X) X(zlibVersion) X(crc32)
BRINQUELL_LAZY_FUNCTIONS(ZlibFunctions, ZLIB_FUNCTIONS)

#define ZLIB_WITH_MISSING(X) X(zlibVersion) X(brinquell_lazy_test_missing)
BRINQUELL_LAZY_FUNCTIONS(ZlibWithMissing, ZLIB_WITH_MISSING)

#define NO_LIBRARY(X) X(zlibVersion)
BRINQUELL_LAZY_FUNCTIONS(NoLibrary, NO_LIBRARY)

TEST(LazyLibrary, FoundFunctionsAreTheLibrarysOwn) {
    std::string error;
    const ZlibFunctions* z = lazyFunctions<ZlibFunctions>("libz.so.1", &error);
    ASSERT_NE(z, nullptr) << error;
    EXPECT_STREQ(z->zlibVersion(), zlibVersion());
    const unsigned char bytes[] = "Brinquell";
    EXPECT_EQ(z->crc32(0, bytes, 9), ::crc32(0, bytes, 9));
    // The same table on every later call.
    EXPECT_EQ(lazyFunctions<ZlibFunctions>("libz.so.1"), z);
}

TEST(LazyLibrary, MissingFunctionOrLibraryGivesNoTable) {
    std::string error;
    EXPECT_EQ(lazyFunctions<ZlibWithMissing>("libz.so.1", &error), nullptr);
    EXPECT_NE(error.find("brinquell_lazy_test_missing"), std::string::npos) << error;

    error.clear();
    EXPECT_EQ(lazyFunctions<NoLibrary>("libbrinquell-no-such-library.so.7", &error), nullptr);
    EXPECT_NE(error.find("libbrinquell-no-such-library.so.7"), std::string::npos) << error;
}

}  // namespace
}  // namespace brinquell
