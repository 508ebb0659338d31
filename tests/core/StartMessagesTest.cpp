// The command a start message names must run when pasted into a shell, wherever the program lies.
#include <gtest/gtest.h>

#include "headless/StartMessages.h"

using namespace brinquell;

TEST(StartMessages, AProgramOffThePathIsNamedByItsPathQuotedForTheShell) {
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/brinquell/bin/brinquell", "/opt/brinquell/bin/brinquell"},
        {"/home/a/my builds/brinquell", "'/home/a/my builds/brinquell'"},
        {"/home/a/it's/brinquell", "'/home/a/it'\\''s/brinquell'"},
        {"/home/a/$HOME;rm/brinquell", "'/home/a/$HOME;rm/brinquell'"},
        {"/home/\u00E4/brinquell", "'/home/\u00E4/brinquell'"},
    };
    for (const auto& [self, named] : cases)
        EXPECT_EQ(StartMessages::commandName(self, "/nowhere-at-all:/also-nowhere"), named) << self;
}
