#pragma once

#include <atomic>
#include <compare>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/Date.h"

namespace brinquell {

enum class ChatRole { user, assistant };
enum class ChatSource { claudeAI, claudeCode };

std::string_view rawValue(ChatRole role);
std::string_view rawValue(ChatSource source);
template <typename E> std::optional<E> fromRawValue(std::string_view raw);
template <> std::optional<ChatRole> fromRawValue<ChatRole>(std::string_view raw);
template <> std::optional<ChatSource> fromRawValue<ChatSource>(std::string_view raw);

// The sender of a prompt that no person typed.
struct AutomatedOrigin {
    enum class Kind { scheduled, peer, request };
    Kind kind = Kind::request;
    std::optional<std::string> name;

    // German caption ("Geplante Aufgabe „…“", "Nachricht von „…“", …), through the l10n hook.
    std::string label() const;
    // The same with the name written as `shownName` (the window isolates it).
    std::string label(std::string_view shownName) const;

    bool operator==(const AutomatedOrigin&) const = default;
};

std::string_view rawValue(AutomatedOrigin::Kind kind);
template <> std::optional<AutomatedOrigin::Kind> fromRawValue<AutomatedOrigin::Kind>(std::string_view raw);

// One tool use with its result.
struct ToolCall {
    std::string id;
    std::string name;
    std::string summary;                              // at most 300 characters
    std::optional<std::string> output;                // at most 2000 characters
    bool isError = false;
    std::optional<std::vector<std::string>> images;   // stored image file names

    bool operator==(const ToolCall&) const = default;
};

// A value kept on the heap behind one pointer: copies copy the value and comparison compares
// it. For a large member that most instances leave unused, so that those cost a pointer instead
// of its size. An empty one reads as a default value; writing to it makes one.
template <typename T>
class HeapValue {
public:
    HeapValue() = default;
    HeapValue(T value) : p_(std::make_unique<T>(std::move(value))) {}
    HeapValue(const HeapValue& other) : p_(other.p_ ? std::make_unique<T>(*other.p_) : nullptr) {}
    HeapValue(HeapValue&&) noexcept = default;
    HeapValue& operator=(const HeapValue& other) {
        if (this != &other) p_ = other.p_ ? std::make_unique<T>(*other.p_) : nullptr;
        return *this;
    }
    HeapValue& operator=(HeapValue&&) noexcept = default;

    const T& operator*() const { return p_ ? *p_ : empty(); }
    const T* operator->() const { return &**this; }
    T& operator*() {
        if (!p_) p_ = std::make_unique<T>();
        return *p_;
    }
    T* operator->() { return &**this; }
    bool operator==(const HeapValue& other) const { return **this == *other; }

private:
    static const T& empty() {
        static const T value{};
        return value;
    }
    std::unique_ptr<T> p_;
};

// One piece of a message. `kind` chooses which fields carry the payload:
// text/thinking/image → `value`; attachment → `value` (the name) and `content`; tool → `tool`.
struct MessageBlock {
    enum class Kind { text = 0, thinking = 1, tool = 2, attachment = 3, image = 4 };
    Kind kind = Kind::text;
    std::string value;
    std::optional<std::string> content;
    HeapValue<ToolCall> tool;   // on the heap: most blocks are text

    static MessageBlock makeText(std::string text) { return {Kind::text, std::move(text), {}, {}}; }
    static MessageBlock makeThinking(std::string text) { return {Kind::thinking, std::move(text), {}, {}}; }
    static MessageBlock makeTool(ToolCall call) { return {Kind::tool, {}, {}, std::move(call)}; }
    static MessageBlock makeAttachment(std::string name, std::optional<std::string> content) {
        return {Kind::attachment, std::move(name), std::move(content), {}};
    }
    static MessageBlock makeImage(std::string fileName) { return {Kind::image, std::move(fileName), {}, {}}; }

    bool isText() const { return kind == Kind::text; }
    bool isThinking() const { return kind == Kind::thinking; }
    bool isTool() const { return kind == Kind::tool; }
    bool isAttachment() const { return kind == Kind::attachment; }
    bool isImage() const { return kind == Kind::image; }

    // Same case and equal payload; fields of other cases are not compared.
    bool operator==(const MessageBlock& other) const;
};

std::string_view caseName(MessageBlock::Kind kind);

// One prompt or one answer.
struct ChatMessage {
    std::string id;
    ChatRole role = ChatRole::user;
    std::optional<Date> date;
    std::vector<MessageBlock> blocks;
    std::optional<AutomatedOrigin> automated;

    // The text blocks joined by a blank line.
    std::string text() const;
    // One entry per block joined by "\n": text; tool name + " " + summary; attachment name +
    // " " + first 5000 characters of its content; empty for thinking and image.
    std::string searchableText() const;

    bool operator==(const ChatMessage&) const = default;
};

// The messages of a conversation, each held by a shared pointer: copies of a list share the
// messages instead of copying them, so a live session's next version costs its new and changed
// messages and one pointer per message that stayed. Read as from a vector (reading never
// copies); a message is changed only through edit(), which first copies a message that another
// list also holds, so a list never sees changes made through another.
class MessageList {
    using Slot = std::shared_ptr<ChatMessage>;

public:
    class const_iterator {
        using Base = std::vector<Slot>::const_iterator;

    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = ChatMessage;
        using difference_type = std::ptrdiff_t;
        using reference = const ChatMessage&;
        using pointer = const ChatMessage*;

        const_iterator() = default;
        explicit const_iterator(Base at) : at_(at) {}

        reference operator*() const { return **at_; }
        pointer operator->() const { return at_->get(); }
        reference operator[](difference_type n) const { return *at_[n]; }
        const_iterator& operator++() { ++at_; return *this; }
        const_iterator operator++(int) { auto old = *this; ++at_; return old; }
        const_iterator& operator--() { --at_; return *this; }
        const_iterator operator--(int) { auto old = *this; --at_; return old; }
        const_iterator& operator+=(difference_type n) { at_ += n; return *this; }
        const_iterator& operator-=(difference_type n) { at_ -= n; return *this; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.at_ - b.at_; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.at_ == b.at_; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.at_ <=> b.at_; }

    private:
        Base at_{};
    };
    using iterator = const_iterator;
    using value_type = ChatMessage;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = const ChatMessage&;
    using const_reference = const ChatMessage&;

    MessageList() = default;
    MessageList(std::initializer_list<ChatMessage> messages) {
        slots_.reserve(messages.size());
        for (const auto& m : messages) push_back(m);
    }
    MessageList(std::vector<ChatMessage> messages) {
        slots_.reserve(messages.size());
        for (auto& m : messages) push_back(std::move(m));
    }

    std::size_t size() const { return slots_.size(); }
    bool empty() const { return slots_.empty(); }
    void reserve(std::size_t n) { slots_.reserve(n); }
    void clear() { slots_.clear(); }

    const ChatMessage& operator[](std::size_t i) const { return *slots_[i]; }
    const ChatMessage& at(std::size_t i) const { return *slots_.at(i); }
    const ChatMessage& front() const { return *slots_.front(); }
    const ChatMessage& back() const { return *slots_.back(); }
    const_iterator begin() const { return const_iterator(slots_.begin()); }
    const_iterator end() const { return const_iterator(slots_.end()); }

    // The message at `i` to change; good until the list is next copied.
    ChatMessage& edit(std::size_t i) {
        Slot& slot = slots_.at(i);
        if (slot.use_count() != 1)
            slot = std::make_shared<ChatMessage>(std::as_const(*slot));
        else
            // What its last other holder did with it happens before the writes that follow.
            std::atomic_thread_fence(std::memory_order_acquire);
        return *slot;
    }

    void push_back(ChatMessage message) { slots_.push_back(std::make_shared<ChatMessage>(std::move(message))); }
    void pop_back() { slots_.pop_back(); }
    // Appends the message at `index` of `other`, shared, not copied.
    void pushShared(const MessageList& other, std::size_t index) { slots_.push_back(other.slots_.at(index)); }
    // Whether no other list holds the message at `i`, so that edit() would not copy it.
    bool ownsAlone(std::size_t i) const { return slots_.at(i).use_count() == 1; }
    // Whether the message at `index` is the very one that `other` holds at `otherIndex`.
    bool shares(std::size_t index, const MessageList& other, std::size_t otherIndex) const {
        return slots_.at(index) == other.slots_.at(otherIndex);
    }

    // Equal messages in the same order; a shared message is not compared with itself.
    bool operator==(const MessageList& other) const {
        if (slots_.size() != other.slots_.size()) return false;
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i] != other.slots_[i] && !(*slots_[i] == *other.slots_[i])) return false;
        return true;
    }

private:
    std::vector<Slot> slots_;
};

// One claude.ai chat or one Claude Code session.
struct Conversation {
    std::string id;
    ChatSource source = ChatSource::claudeCode;
    std::string title;
    Date createdAt;
    Date updatedAt;
    std::optional<std::string> project;
    std::optional<std::string> model;
    MessageList messages;
    bool isArchived = false;
    std::optional<bool> automated;

    // Equal when id, updatedAt and the number of messages are equal; nothing else is compared.
    bool operator==(const Conversation& other) const {
        return id == other.id && updatedAt == other.updatedAt && messages.size() == other.messages.size();
    }
};

// One row of the conversation list; derived, never stored.
struct ConversationSummary {
    std::string id;
    ChatSource source = ChatSource::claudeCode;
    std::string title;
    Date updatedAt;
    std::optional<std::string> project;
    std::size_t messageCount = 0;
    bool isArchived = false;
    bool isAutomated = false;

    bool operator==(const ConversationSummary&) const = default;
};

// Hashes that agree with the equalities above.
std::size_t hashValue(const ToolCall& v);
std::size_t hashValue(const MessageBlock& v);
std::size_t hashValue(const AutomatedOrigin& v);
std::size_t hashValue(const ChatMessage& v);
std::size_t hashValue(const Conversation& v);   // the id alone
std::size_t hashValue(const ConversationSummary& v);

// Stored JSON form (compact text). Decoding is strict: a missing key, a null, a wrong type or an
// unknown raw value fails the whole document (nothing is returned and `error` says why).
std::string encodeConversation(const Conversation& conversation);
// The same text handed to `write` in pieces, in order (at most one message's worth at a time),
// so that a long conversation's text is never held whole.
void encodeConversation(const Conversation& conversation, const std::function<void(std::string_view)>& write);
std::optional<Conversation> decodeConversation(std::string_view json, std::string* error = nullptr);
std::string encodeMessage(const ChatMessage& message);
std::optional<ChatMessage> decodeMessage(std::string_view json, std::string* error = nullptr);

}  // namespace brinquell

template <> struct std::hash<brinquell::Conversation> {
    std::size_t operator()(const brinquell::Conversation& c) const { return brinquell::hashValue(c); }
};
template <> struct std::hash<brinquell::ChatMessage> {
    std::size_t operator()(const brinquell::ChatMessage& m) const { return brinquell::hashValue(m); }
};
