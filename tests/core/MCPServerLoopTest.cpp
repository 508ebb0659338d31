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

TEST(MCPServerLoop, NumberIdsComeBackAsTheyWereWritten) {
    // A client matches answers by id: a number no double holds exactly must come back unchanged.
    struct Case {
        std::string message;
        std::string id;   // as it must stand in the answer
    };
    const Case cases[] = {
        {R"({"id":123456789012345678901234567890,"method":"ping"})", "123456789012345678901234567890"},
        {R"({"id":-18446744073709551617,"method":"ping"})", "-18446744073709551617"},
        {R"({"id":1e400,"method":"ping"})", "1e400"},
        {R"({"id":1.00000000000000000001,"method":"ping"})", "1.00000000000000000001"},
        {R"({ "method" : "ping" , "id" : 7E+2 })", "7E+2"},
        // Only the message's own id counts; the first of repeated keys wins, however it is spelled.
        {R"({"params":{"id":99999999999999999999999},"id":5,"method":"ping"})", "5"},
        {R"({"\u0069d":12345678901234567890123,"id":3,"method":"ping"})", "12345678901234567890123"},
        {R"({"id":"99999999999999999999999","method":"ping"})", R"("99999999999999999999999")"},
        {R"({"id":99999999999999999999999,"method":"nope"})", "99999999999999999999999"},
    };
    for (const auto& c : cases) {
        auto answer = MCPServer::handle(c.message);
        ASSERT_TRUE(answer) << c.message;
        EXPECT_NE(answer->find("\"id\":" + c.id + ","), std::string::npos) << c.message << "\n" << *answer;
        EXPECT_EQ(answer->find('\n'), answer->size() - 1) << *answer;
    }
}

TEST(MCPServerLoop, OverlongLinesAreRefusedAndTheServerGoesOn) {
    const std::string padding(MCPServer::kMaxLineBytes, 'x');
    std::istringstream in("{\"id\":1,\"method\":\"ping\",\"pad\":\"" + padding + "\"}\n" +
                          "{\"id\":2,\"method\":\"ping\"}\n" +
                          "{\"id\":3,\"method\":\"ping\",\"pad\":\"" + padding + "\"}");   // cut off by the end
    std::vector<nlohmann::json> answers;
    MCPServer::run(in, [&](std::string_view line) { answers.push_back(nlohmann::json::parse(line)); });
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_TRUE(answers[0]["id"].is_null());
    EXPECT_EQ(answers[0]["error"]["code"], -32700);
    EXPECT_EQ(answers[1]["id"], 2);
    EXPECT_EQ(answers[2]["error"]["code"], -32700);

    // A line just within the limit is still read.
    const std::string fits = "{\"id\":4,\"method\":\"ping\",\"pad\":\"\"}";
    std::istringstream near("{\"id\":4,\"method\":\"ping\",\"pad\":\"" +
                            std::string(MCPServer::kMaxLineBytes - fits.size(), 'y') + "\"}\n");
    answers.clear();
    MCPServer::run(near, [&](std::string_view line) { answers.push_back(nlohmann::json::parse(line)); });
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["id"], 4);
}
