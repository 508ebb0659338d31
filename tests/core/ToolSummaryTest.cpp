/*
 * Checks the short line that ToolSummary::make draws from a tool call's JSON input. The helper
 * parses the text and hands over the root element.
 */
#include <gtest/gtest.h>
#include <simdjson.h>

#include "model/ToolSummary.h"

using namespace brinquell;

namespace {

std::string summary(const char* json) {
    // The parser owns the memory that e points into, so it must outlive the call to make.
    simdjson::dom::parser parser;
    simdjson::dom::element e;
    if (parser.parse(std::string_view(json)).get(e)) ADD_FAILURE() << json;
    return ToolSummary::make("Bash", &e);
}

}  // namespace

TEST(ToolSummary, TakesTheFirstMeaningfulInput) {
    struct Case { const char* input; const char* out; };
    // A description is joined to the command if there is one. Otherwise file_path, path or url is
    // taken, with path before pattern and url before query, and finally the first string value.
    const Case cases[] = {
        {R"({"description":"List files","command":"ls\n-la"})", "List files \u2014 ls -la"},
        {R"({"description":"Two\nlines","command":""})", "Two\nlines \u2014 "},
        {R"({"description":"Only\ndescription"})", "Only description"},
        {R"({"description":"","file_path":"/a/b.txt"})", "/a/b.txt"},
        {R"({"pattern":"*.cpp","path":"src"})", "src"},
        {R"({"query":"q","url":"https://x"})", "https://x"},
        {R"({"skill":"pdf"})", "pdf"},
        {R"({"action":"open"})", "open"},
        {R"({"limit":3,"other":"first\nvalue"})", "first value"},
        {R"({"limit":3,"offset":4})", ""},
        {R"({})", ""},
        {R"([1,2])", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(summary(c.input), c.out) << c.input;
    EXPECT_EQ(ToolSummary::make("Read", nullptr), "");
}
