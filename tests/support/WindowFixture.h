#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace brinquell::test {

// A data folder and home with something of everything the window shows: Claude Code sessions
// with rich answers (Markdown, thinking, tool runs, images), an automated session, an archived
// session whose file is gone but whose raw copy is kept, two claude.ai chats from an imported
// export, favourites, and a collection with a whole and a partial item and a result.
//
// Call after isolateEnvironment(base) and before anything reads the data folder.
struct WindowFixture {
    std::filesystem::path projects;  // ~/.claude/projects
    std::string richId;              // conversation ids ("code:…", "ai:…")
    std::string automatedId;
    std::string archivedId;
    std::string chatId;
    std::string secondChatId;
    std::string collectionId;
    std::size_t collectionItems = 0;

    static WindowFixture write(const std::filesystem::path& base);
};

// A claude.ai export folder with `count` short chats, written to `folder`; returns the ids.
std::vector<std::string> writeClaudeAIExport(const std::filesystem::path& folder, int count,
                                             const std::string& titlePrefix);

// An ISO 8601 time `secondsAgo` before now, in UTC, as session files write it.
std::string isoAgo(double secondsAgo);

// A small PNG image (a gradient) as bytes.
std::string pngBytes(int width, int height);

}  // namespace brinquell::test
