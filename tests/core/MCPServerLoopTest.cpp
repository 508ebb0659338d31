// The MCP server's reading loop in-process: what counts as a line, and that each answer reaches
// the writer whole, one call per answer.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "headless/mcp/MCPServer.h"

using namespace brinquell;

TEST(MCPServerLoop, LinesEndWithLineFeedOrCarriageReturnAndLineFeed) {
    std::istringstream in("{\"id\":1,\"method\":\"ping\"}\r\n"
                          "\r\n"                                   // blank once its terminator is gone
                          " \t\n"
                          "{\"method\":\"ping\"}\n"
                          "{\"id\":2,\"method\":\"nope\"}\r\n"
                          "{\"id\":3,\"method\":\"ping\"}");        // the last line has no terminator
    std::vector<std::string> writes;
    EXPECT_EQ(MCPServer::run(in, [&](std::string_view line) { writes.emplace_back(line); }), 0);
    ASSERT_EQ(writes.size(), 3u);
    for (const auto& w : writes) {
        ASSERT_FALSE(w.empty());
        EXPECT_EQ(w.back(), '\n');
        EXPECT_EQ(w.find('\n'), w.size() - 1) << w;   // one line per answer
    }
    EXPECT_EQ(nlohmann::json::parse(writes[0])["id"], 1);
    EXPECT_EQ(nlohmann::json::parse(writes[1])["error"]["message"], "Method not found: nope");
    EXPECT_EQ(nlohmann::json::parse(writes[2])["id"], 3);
}

TEST(MCPServerLoop, TextsKeepSlashesAndLineBreaksEscaped) {
    // An unknown method is echoed in the error message: a slash stays plain, a line break is
    // escaped, so the answer stays one line.
    auto answer = MCPServer::handle(R"({"id":"a/b","method":"x/y\nz"})");
    ASSERT_TRUE(answer);
    EXPECT_NE(answer->find("\"a/b\""), std::string::npos) << *answer;
    EXPECT_NE(answer->find("Method not found: x/y\\nz"), std::string::npos) << *answer;
    EXPECT_EQ(answer->find('\n'), answer->size() - 1);
    EXPECT_FALSE(MCPServer::handle(R"({"method":"ping","params":{"id":1}})"));
}
