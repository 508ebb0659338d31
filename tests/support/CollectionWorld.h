/*
 * Gives tests a set of stores wired to one settings and error context, with the collections kept
 * in a file in a folder the test chooses. A test builds conversations with makeConversation and
 * hands them to load, which puts them into the library store without reading session files.
 */
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "StoreContext.h"
#include "flows/ScriptedDialogs.h"
#include "model/ChatRecords.h"
#include "stores/AppState.h"
#include "stores/CollectionStore.h"
#include "stores/LibraryStore.h"

namespace brinquell::test {

// The stores the collection screens work on, as the window builds them, over a private file.
struct CollectionWorld : StoreContext {
    CollectionStore collections;
    LibraryStore library{settings, errors};
    AppState appState;
    ScriptedDialogs dialogs;

    explicit CollectionWorld(const std::filesystem::path& dir) : collections(dir / "collections.json", settings, errors) {}

    void load(std::vector<Conversation> conversations) {
        ConversationMap map;
        for (auto& c : conversations) {
            // The id is copied first because the conversation is moved in the same call that needs
            // the key.
            std::string id = c.id;
            map.emplace(std::move(id), std::make_shared<const Conversation>(std::move(c)));
        }
        library.setConversationsForTesting(std::move(map));
    }
};

// A conversation of alternating prompts and answers with the given message ids and texts.
inline Conversation makeConversation(std::string id, std::string title,
                                     const std::vector<std::pair<std::string, std::string>>& messages,
                                     ChatSource source = ChatSource::claudeCode) {
    Conversation c;
    c.id = std::move(id);
    c.title = std::move(title);
    c.source = source;
    // The role flips after each message, starting with the user: three entries give user,
    // assistant, user.
    bool user = true;
    for (const auto& [messageId, text] : messages) {
        ChatMessage m;
        m.id = messageId;
        m.role = user ? ChatRole::user : ChatRole::assistant;
        m.blocks.push_back(MessageBlock::makeText(text));
        c.messages.push_back(std::move(m));
        user = !user;
    }
    return c;
}

}  // namespace brinquell::test
