/*
 * Turns a claude.ai export, given as a ZIP archive, a folder or a JSON file, into a folder kept on
 * disk, and such folders back into conversations. importExport reads the conversations file and
 * its optional projects file into memory, checks the outer JSON type, looks for a kept folder with
 * the same bytes and writes a new one if there is none. loadAll reads the kept folders in name
 * order and merges their chats by id, so the state with the later update time wins. Import
 * failures are thrown, while parsing is lenient and drops or replaces what does not fit. Unzipping
 * and loading share one byte limit, taken from free memory unless setInflateLimit has set another.
 */
#include "model/ClaudeAIImporter.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <unordered_map>

#include "foundation/Crypto.h"
#include "foundation/Files.h"
#include "foundation/JsonRead.h"
#include "foundation/LazyLibrary.h"
#include "foundation/Localization.h"
#include "foundation/Text.h"
#include "model/DateParsing.h"
#include "model/ImportLimits.h"
#include "model/ToolSummary.h"

namespace brinquell::ClaudeAIImporter {

namespace fs = std::filesystem;

// ---- errors ----

std::string_view ImportError::message(Kind kind) {
    // The context name given here is repeated in the constructor's translate call; keep the two
    // alike when either changes.
    switch (kind) {
        case Kind::noConversationsFile:
            return l10n::noop("brinquell::ClaudeAIImporter", "Im ausgewählten Export wurde keine conversations.json gefunden.");
        case Kind::unzipFailed:
            return l10n::noop("brinquell::ClaudeAIImporter", "Das ZIP-Archiv konnte nicht entpackt werden.");
        case Kind::invalidFormat:
            return l10n::noop("brinquell::ClaudeAIImporter", "Die Datei hat nicht das erwartete Format eines claude.ai-Exports.");
        case Kind::tooLarge:
            return l10n::noop("brinquell::ClaudeAIImporter",
                              "Die conversations.json im ZIP-Archiv wäre entpackt zu groß für den verfügbaren "
                              "Speicher; das Archiv wurde nicht importiert.");
    }
    return {};
}

// The text is translated once, when the error is made. kind_ keeps the cause apart from that
// wording.
ImportError::ImportError(Kind kind)
    : std::runtime_error(l10n::translate("brinquell::ClaudeAIImporter", message(kind))), kind_(kind) {}

namespace {

// ---- reading the export format (lenient) ----

// An array whose every element is an object; nothing otherwise.
std::optional<json::array> arrayOfObjects(json::element value) {
    // All or nothing: [{"a":1}, 3] gives nothing, so callers can loop over a result without
    // checking element types. An empty array passes, which is why a caller that needs content
    // checks the size as well.
    if (!value.is_array()) return std::nullopt;
    json::array arr(value);
    for (auto e : arr)
        if (!e.is_object()) return std::nullopt;
    return arr;
}

// A missing key and a value of the wrong shape give the same empty result.
std::optional<json::array> arrayOfObjects(json::element parent, std::string_view key) {
    auto value = json::get(parent, key);
    if (!value) return std::nullopt;
    return arrayOfObjects(*value);
}

std::optional<Date> dateOf(json::element parent, std::string_view key) {
    auto value = json::get(parent, key);
    if (!value) return std::nullopt;
    return DateParsing::parse(*value);
}

// The fallback stands in for an absent value; a string that is present but empty comes back as it
// is.
std::string nonEmptyOr(std::optional<std::string_view> value, std::string_view fallback) {
    return value ? std::string(*value) : std::string(fallback);
}

// Where a tool block sits: an index into `kept` and one into that message's blocks. While a
// message is being read it is not in `kept` yet, so its blocks carry message == kept.size(), the
// index it gets if it is appended.
struct Position {
    std::size_t message = 0;
    std::size_t block = 0;
};

// Gives nothing for a chat without a uuid or without a message that has content. `projects` maps
// project uuids to names.
std::optional<Conversation> parseConversation(json::element object,
                                              const std::map<std::string, std::string>& projects) {
    auto uuid = json::getString(object, "uuid");
    if (!uuid) return std::nullopt;

    std::vector<ChatMessage> kept;
    // Tool id to the place of its block, for results that arrive later, often in another message.
    // Indices are kept instead of pointers because both vectors move their elements as they grow.
    std::unordered_map<std::string, Position> toolPositions;

    if (auto messages = arrayOfObjects(object, "chat_messages")) {
        for (auto message : *messages) {
            auto sender = json::getString(message, "sender");
            // Anything but exactly "human", a missing sender included, counts as the assistant.
            bool human = sender && *sender == "human";
            ChatRole role = human ? ChatRole::user : ChatRole::assistant;
            std::vector<MessageBlock> blocks;
            // Tool uses recorded while this message is read; fixed up once it is kept.
            std::vector<std::string> recordedHere;

            // Finds the block in the message being read or in a kept one, and gives null when the
            // place does not exist. Use the pointer at once: the next push_back to that vector can
            // invalidate it.
            auto toolBlockAt = [&](const Position& p) -> MessageBlock* {
                if (p.message == kept.size()) return p.block < blocks.size() ? &blocks[p.block] : nullptr;
                if (p.message < kept.size() && p.block < kept[p.message].blocks.size())
                    return &kept[p.message].blocks[p.block];
                return nullptr;
            };

            auto content = arrayOfObjects(message, "content");
            // The message's plain `text` is the fallback for content that is absent, malformed or
            // empty. Content that has elements but yields no blocks does not lead to it.
            if (content && json::array(*content).size() > 0) {
                for (auto block : *content) {
                    auto type = json::getString(block, "type");
                    if (!type) continue;
                    if (*type == "text") {
                        auto t = json::getString(block, "text");
                        if (t && !t->empty()) blocks.push_back(MessageBlock::makeText(std::string(*t)));
                    } else if (*type == "thinking") {
                        auto t = json::getString(block, "thinking");
                        if (t && !t->empty()) blocks.push_back(MessageBlock::makeThinking(std::string(*t)));
                    } else if (*type == "tool_use") {
                        ToolCall call;
                        call.name = nonEmptyOr(json::getString(block, "name"),
                                               l10n::translate("brinquell::ClaudeAIImporter", "Werkzeug"));
                        auto id = json::getString(block, "id");
                        // A made-up id keeps the block distinct, but no result in the export can
                        // name it, so its output stays unset.
                        call.id = id ? std::string(*id) : makeUUID();
                        std::optional<json::element> input;
                        if (auto in = json::getObjectElement(block, "input")) input = *in;
                        call.summary = text::graphemePrefix(
                            ToolSummary::make(call.name, input ? &*input : nullptr), ImportLimits::toolSummary);
                        // Must come before the push_back below, since blocks.size() is then the
                        // index the block is about to get. With two messages kept and one text
                        // block read, the place is {2, 1}. A repeated id overwrites the older
                        // place, so later results go to the latest use.
                        toolPositions[call.id] = Position{kept.size(), blocks.size()};
                        recordedHere.push_back(call.id);
                        blocks.push_back(MessageBlock::makeTool(std::move(call)));
                    } else if (*type == "tool_result") {
                        std::string output;
                        auto resultContent = json::get(block, "content");
                        // The result may be a list of parts, whose texts are joined line by line
                        // ("a" and "b" give "a\nb"), or a plain string. Other shapes leave the
                        // output empty but set.
                        if (resultContent) {
                            if (auto parts = arrayOfObjects(*resultContent)) {
                                std::vector<std::string> texts;
                                for (auto part : *parts)
                                    if (auto t = json::getString(part, "text")) texts.emplace_back(*t);
                                output = text::join(texts, "\n");
                            } else if (resultContent->is_string()) {
                                output = std::string(std::string_view(*resultContent));
                            }
                        }
                        output = text::graphemePrefix(output, ImportLimits::toolOutput);
                        bool isError = json::getBool(block, "is_error").value_or(false);
                        auto useId = json::getString(block, "tool_use_id");
                        auto recorded = useId ? toolPositions.find(std::string(*useId)) : toolPositions.end();
                        // A result is written into the block of the use it answers and adds no
                        // block of its own. If several results name one use, the last one read
                        // stays.
                        if (recorded != toolPositions.end()) {
                            MessageBlock* target = toolBlockAt(recorded->second);
                            if (target && target->isTool()) {
                                target->tool->output = std::move(output);
                                target->tool->isError = isError;
                            }
                        } else {
                            // A result whose use was not seen becomes a tool block of its own,
                            // without a summary, so its output is not lost. It is not entered in
                            // toolPositions.
                            ToolCall call;
                            call.id = makeUUID();
                            call.name = nonEmptyOr(json::getString(block, "name"),
                                               l10n::translate("brinquell::ClaudeAIImporter", "Werkzeug"));
                            call.output = std::move(output);
                            call.isError = isError;
                            blocks.push_back(MessageBlock::makeTool(std::move(call)));
                        }
                    }
                }
            } else if (auto t = json::getString(message, "text"); t && !t->empty()) {
                blocks.push_back(MessageBlock::makeText(std::string(*t)));
            }

            if (auto attachments = arrayOfObjects(message, "attachments")) {
                for (auto a : *attachments) {
                    std::optional<std::string> extracted;
                    // Without extracted text the content stays unset, which differs from an empty
                    // text when blocks are compared.
                    if (auto c = json::getString(a, "extracted_content")) extracted = text::graphemePrefix(*c, ImportLimits::attachmentContent);
                    blocks.push_back(MessageBlock::makeAttachment(nonEmptyOr(json::getString(a, "file_name"), "Anhang"),
                                                                  std::move(extracted)));
                }
            }
            for (std::string_view key : {"files", "files_v2"}) {
                auto list = arrayOfObjects(message, key);
                if (!list) continue;
                for (auto f : *list) {
                    auto block = MessageBlock::makeAttachment(nonEmptyOr(json::getString(f, "file_name"),
                                                         l10n::translate("brinquell::ClaudeAIImporter", "Datei")),
                                                              std::nullopt);
                    // Equality of attachments covers name and content, so a file listed under both
                    // keys appears once. An attachment of the same name that brought extracted
                    // text is a different block, and the file is then listed beside it.
                    if (std::find(blocks.begin(), blocks.end(), block) == blocks.end()) blocks.push_back(std::move(block));
                }
            }

            // Dropping happens before the roles are compared. A human message that holds nothing
            // but matched tool results leaves no blocks, so the answers before and after it count
            // as consecutive and are joined below.
            if (blocks.empty()) continue;
            // Prompts in a row stay separate messages. A joined answer keeps the id and date of
            // its first part; those of the later parts are dropped.
            if (!kept.empty() && kept.back().role == role && !human) {
                // Consecutive answers become one message; the tool uses of this one now live in
                // it, behind its earlier blocks, so later results still find them.
                std::size_t target = kept.size() - 1;
                // Has to be read before the blocks are appended. Example: with 5 messages kept and
                // 3 blocks in the last, a tool use recorded at {5, 1} moves to {4, 4}.
                std::size_t offset = kept.back().blocks.size();
                for (const auto& id : recordedHere) {
                    auto& p = toolPositions[id];
                    // An id used twice in one message stands twice in recordedHere. After the
                    // first shift its message index is no longer kept.size(), so this test keeps
                    // the offset from being added again.
                    if (p.message == kept.size()) p = Position{target, offset + p.block};
                }
                for (auto& b : blocks) kept.back().blocks.push_back(std::move(b));
            } else {
                // The message lands at the index that its tool uses were recorded with, so their
                // places need no change here.
                ChatMessage m;
                auto id = json::getString(message, "uuid");
                m.id = id ? std::string(*id) : makeUUID();
                m.role = role;
                m.date = dateOf(message, "created_at");
                m.blocks = std::move(blocks);
                kept.push_back(std::move(m));
            }
        }
    }
    if (kept.empty()) return std::nullopt;

    Conversation c;
    // The id by which loadAll recognises the same chat in several exports.
    c.id = "ai:" + std::string(*uuid);
    c.source = ChatSource::claudeAI;
    // The chat's own date comes first, then that of the first kept message. With neither, the
    // moment of parsing stands in, so the value differs from one load to the next.
    if (auto created = dateOf(object, "created_at")) c.createdAt = *created;
    else if (kept.front().date) c.createdAt = *kept.front().date;
    else c.createdAt = Date::now();
    // Decides which copy of a chat wins in loadAll. The last kept message may be several joined
    // answers, and its date is then that of the first of them.
    if (auto updated = dateOf(object, "updated_at")) c.updatedAt = *updated;
    else if (kept.back().date) c.updatedAt = *kept.back().date;
    else c.updatedAt = c.createdAt;

    std::string title(text::trimWhitespaceAndNewlines(json::getString(object, "name").value_or("")));
    // A blank name is replaced by the first prompt. Its text blocks are joined by a blank line, so
    // "a" and "b" become "a  b" with two spaces. A prompt that has attachments but no text yields
    // nothing, and the fixed title below takes over.
    if (title.empty()) {
        auto firstUser = std::find_if(kept.begin(), kept.end(), [](const ChatMessage& m) { return m.role == ChatRole::user; });
        if (firstUser != kept.end())
            title = text::graphemePrefix(text::replaceAll(firstUser->text(), "\n", " "), ImportLimits::title);
    }
    if (title.empty()) title = l10n::translate("brinquell::ClaudeAIImporter", "Unbenannter Chat");
    c.title = std::move(title);

    // A name from the projects file has precedence. The project object inside the chat is read if
    // the uuid is absent or unknown to the map.
    if (auto projectUuid = json::getString(object, "project_uuid")) {
        if (auto it = projects.find(std::string(*projectUuid)); it != projects.end()) c.project = it->second;
    }
    if (!c.project) {
        if (auto project = json::getObjectElement(object, "project")) {
            if (auto name = json::getString(*project, "name")) c.project = std::string(*name);
        }
    }
    if (auto model = json::getString(object, "model")) c.model = std::string(*model);
    c.messages = std::move(kept);
    c.isArchived = false;
    return c;
}

// ---- importing ----

std::string lowerExtension(const fs::path& p) { return text::toLowerAscii(p.extension().string()); }

// `error` is a POSIX errno value. Callers must take it from errno before another call can change
// it.
[[noreturn]] void throwErrno(int error, const fs::path& path, const char* what) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// Reads an outside file whole (regular files only).
std::string readWhole(const fs::path& file) {
    // Cleared so that a zero after the failed open can be told from a real system error; a
    // leftover value would otherwise be reported as the cause.
    errno = 0;
    auto input = files::InputFile::open(file);
    if (!input) {
        int error = errno;
        if (error == 0) {
            // Opened but not a regular file.
            std::error_code ec;
            error = fs::is_directory(file, ec) ? EISDIR : EINVAL;
        }
        throwErrno(error, file, "Datei kann nicht gelesen werden");
    }
    auto bytes = input->readFrom(0);
    // An error code of 0 would read as success in the exception, so EIO stands in when errno was
    // not set.
    if (!bytes) throwErrno(errno ? errno : EIO, file, "Datei kann nicht gelesen werden");
    return std::move(*bytes);
}

// The first entry named `name`: directly in the folder, else in a depth-first walk.
std::optional<fs::path> findFile(const std::string& name, const fs::path& folder) {
    std::error_code ec;
    fs::path direct = folder / name;
    struct stat st {};
    // lstat does not follow links, so a link of that name counts whether or not its target exists.
    if (::lstat(direct.c_str(), &st) == 0) return direct;
    // Subfolders that may not be entered are skipped instead of ending the search. Entries come in
    // the file system's order, so with several matches it is not defined which is found. If
    // `folder` is no directory, the result is empty and importExport reports that no conversations
    // file was found.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
    if (ec) return std::nullopt;
    for (; it != end; it.increment(ec)) {
        if (ec) return std::nullopt;
        if (it->path().filename() == name) return it->path();
    }
    return std::nullopt;
}

// An export document: a leading UTF-8 byte-order mark is not part of the JSON text. A number
// beyond a double's range somewhere in it (a field nobody reads) does not cost the whole export.
simdjson::error_code parseExportDocument(simdjson::dom::parser& parser, std::string_view bytes, json::element& root) {
    // `root` refers to memory the parser owns: the parser must outlive it and must not parse
    // another document while it is in use.
    if (text::startsWith(bytes, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return json::parseOutsideClamped(parser, bytes, root);
}

// Checks syntax and the outer type and then discards the result. The elements are not looked at:
// [1] passes here, although parse() returns no chats for it.
bool isArrayJson(std::string_view bytes) {
    simdjson::dom::parser parser;
    json::element root;
    if (parseExportDocument(parser, bytes, root) != simdjson::SUCCESS) return false;
    return root.is_array();
}

// libarchive is opened on first use: only imports of a ZIP export need it.
// clang-format off
#define BRINQUELL_ZIP_FUNCTIONS(X) \
    X(archive_read_new) X(archive_read_free) X(archive_read_support_format_zip) \
    X(archive_read_open_filename) X(archive_errno) X(archive_read_next_header) \
    X(archive_entry_pathname) X(archive_entry_filetype) X(archive_read_data) \
    X(archive_read_data_skip)
// clang-format on
BRINQUELL_LAZY_FUNCTIONS(ZipFunctions, BRINQUELL_ZIP_FUNCTIONS)

const ZipFunctions& zip() {
    // A library that cannot be loaded is reported like an archive that cannot be unpacked, so
    // callers have one error to handle.
    const ZipFunctions* functions = lazyFunctions<ZipFunctions>("libarchive.so.13");
    if (!functions) throw ImportError(ImportError::Kind::unzipFailed);
    return *functions;
}

// unique_ptr calls this for a non-null archive, which zip() has produced, so the library was
// already loaded by then.
struct ArchiveCloser {
    void operator()(struct archive* a) const { zip().archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<struct archive, ArchiveCloser>;

// ZIP is the one format enabled, so another kind of archive with a .zip name fails to be read. The
// handle reads forward from the start; a second pass needs a new one.
ArchivePtr openZip(const fs::path& file) {
    ArchivePtr a(zip().archive_read_new());
    if (!a) throw ImportError(ImportError::Kind::unzipFailed);
    zip().archive_read_support_format_zip(a.get());
    if (zip().archive_read_open_filename(a.get(), file.c_str(), 1 << 16) != ARCHIVE_OK) {
        // A file that is not there or cannot be opened is the file system's error.
        std::error_code ec;
        int error = zip().archive_errno(a.get());
        // Splits the failure in two: a path that is absent or may not be read becomes a
        // filesystem_error with its errno, whereas a file that is there but cannot be opened as an
        // archive becomes unzipFailed.
        if (!fs::exists(file, ec) || error == EACCES || error == EPERM)
            throwErrno(error ? error : ENOENT, file, "ZIP-Archiv kann nicht geöffnet werden");
        throw ImportError(ImportError::Kind::unzipFailed);
    }
    return a;
}

// The two files an import needs, read from the ZIP archive into memory. Entry names only
// choose which entries are read; nothing is written from them.
struct ZipContents {
    // `projects` stays unset when the archive has no such file and when it is damaged or over the
    // limit; the import goes on without project names in these cases.
    std::string conversations;
    std::optional<std::string> projects;
};

// The slash is kept so that a file name can be appended: "a/b/conversations.json" gives "a/b/",
// and a name without a slash gives "".
std::string folderOf(const std::string& entryName) {
    auto slash = entryName.rfind('/');
    return slash == std::string::npos ? std::string() : entryName.substr(0, slash + 1);
}

std::string lastComponent(const std::string& entryName) {
    auto slash = entryName.rfind('/');
    return slash == std::string::npos ? entryName : entryName.substr(slash + 1);
}

// Two passes, because the archive is read forward and the choice depends on the full list of
// names. With "old/conversations.json" before "conversations.json", the top-level entry is taken
// although it comes later.
ZipContents readZip(const fs::path& file) {
    // First pass: the names of the regular entries, in archive order.
    std::vector<std::string> names;
    {
        ArchivePtr a = openZip(file);
        struct archive_entry* entry = nullptr;
        int rc;
        // ARCHIVE_WARN means the entry is usable despite a problem, so it is handled like
        // ARCHIVE_OK.
        while ((rc = zip().archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK || rc == ARCHIVE_WARN) {
            const char* name = zip().archive_entry_pathname(entry);
            if (name && zip().archive_entry_filetype(entry) == AE_IFREG) names.emplace_back(name);
            // The serious libarchive codes are the smaller numbers, so "less than ARCHIVE_WARN"
            // lets success and warnings through and stops at failures.
            if (zip().archive_read_data_skip(a.get()) < ARCHIVE_WARN) throw ImportError(ImportError::Kind::unzipFailed);
        }
        if (rc != ARCHIVE_EOF) throw ImportError(ImportError::Kind::unzipFailed);
    }
    std::optional<std::string> chosen;
    if (std::find(names.begin(), names.end(), "conversations.json") != names.end()) chosen = "conversations.json";
    if (!chosen)
        for (const auto& n : names)
            if (lastComponent(n) == "conversations.json") {
                chosen = n;
                break;
            }
    if (!chosen) throw ImportError(ImportError::Kind::noConversationsFile);
    // Taken from the folder of the chosen file, so that project names from another export in the
    // same archive are not mixed in.
    const std::string projectsName = folderOf(*chosen) + "projects.json";
    bool wantProjects = std::find(names.begin(), names.end(), projectsName) != names.end();

    // Second pass: read the chosen entries.
    ZipContents contents;
    bool haveConversations = false;
    ArchivePtr a = openZip(file);
    struct archive_entry* entry = nullptr;
    int rc;
    while ((rc = zip().archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK || rc == ARCHIVE_WARN) {
        const char* rawName = zip().archive_entry_pathname(entry);
        std::string name = rawName ? rawName : "";
        // If an archive repeats a name, the first such entry that was read successfully is used.
        bool isConversations = !haveConversations && name == *chosen;
        bool isProjects = wantProjects && !contents.projects && name == projectsName;
        if (zip().archive_entry_filetype(entry) != AE_IFREG || (!isConversations && !isProjects)) {
            zip().archive_read_data_skip(a.get());
            continue;
        }
        // The size the entry claims is not trusted: bytes are counted as they come.
        std::string bytes;
        char buffer[1 << 16];
        la_ssize_t n;
        bool failed = false;
        bool tooLarge = false;
        // Applies to each of the two entries by itself, not to their sum.
        const std::uint64_t limit = inflateLimit();
        while ((n = zip().archive_read_data(a.get(), buffer, sizeof buffer)) > 0) {
            // Tested before appending, so `bytes` does not grow past the limit; an entry of
            // exactly the limit is accepted.
            if (bytes.size() + static_cast<std::uint64_t>(n) > limit) {
                tooLarge = true;
                break;
            }
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        // archive_read_data returns 0 at the end of the entry and a negative code on an error, so
        // the loop's end alone does not tell them apart.
        if (n < 0) failed = true;
        if (tooLarge) {
            if (isConversations) throw ImportError(ImportError::Kind::tooLarge);
            failed = true;   // a projects file that large is passed over
        }
        // Failure is fatal for the conversations. For the projects it leaves the field unset, and
        // the loop then runs on instead of stopping early below.
        if (isConversations) {
            if (failed) throw ImportError(ImportError::Kind::unzipFailed);
            contents.conversations = std::move(bytes);
            haveConversations = true;
        } else if (!failed) {
            contents.projects = std::move(bytes);
        }
        if (haveConversations && (!wantProjects || contents.projects)) break;
    }
    // The first pass saw the name, so not meeting it now counts as an unreadable archive and not
    // as an absent file.
    if (!haveConversations) throw ImportError(ImportError::Kind::unzipFailed);
    return contents;
}

// 0 means no override. Atomic, so that setInflateLimit may run while another thread imports or
// loads.
std::atomic<std::uint64_t> inflateLimitOverride{0};

// Memory the system could still hand out without swapping, from /proc/meminfo; 0 when unknown.
std::uint64_t availableMemory() {
    auto info = files::readOutside("/proc/meminfo");
    if (!info) return 0;
    for (auto line : text::split(*info, '\n')) {
        if (!text::startsWith(line, "MemAvailable:")) continue;
        // Collects the digits and skips the label, blanks and unit. The kernel's "kB" stands for
        // 1024 bytes, so a line with 2048 kB gives 2097152.
        std::uint64_t kib = 0;
        for (char c : line)
            if (c >= '0' && c <= '9') kib = kib * 10 + static_cast<std::uint64_t>(c - '0');
        return kib * 1024;
    }
    return 0;
}

// A new folder below `into` named after the moment; a taken name gets "-2", "-3", ….
fs::path makeExportFolder(const fs::path& into) {
    std::error_code ec;
    fs::create_directories(into, ec);
    if (ec) throw fs::filesystem_error("Ordner kann nicht angelegt werden", into, ec);
    // The timestamp puts the folders in order of time when sorted by name, which loadAll relies on
    // for chats with equal update times.
    std::string base = "export-" + text::replaceAll(Date::now().iso8601(), ":", "-");
    for (int n = 1;; ++n) {
        fs::path folder = into / (n == 1 ? base : base + "-" + std::to_string(n));
        // mkdir creates the folder or fails in one step. Testing for the name first would let two
        // imports at the same moment settle on one folder.
        if (::mkdir(folder.c_str(), 0755) == 0) return folder;
        // EEXIST leads to the next number; other errors, and more than 100000 taken names, end the
        // loop with an exception.
        if (errno != EEXIST || n > 100000) throwErrno(errno, folder, "Ordner kann nicht angelegt werden");
    }
}

// The export folder below `into` that holds this content already: the same conversations file,
// and the same projects file or none.
std::optional<fs::path> folderHolding(const fs::path& into, std::string_view conversations,
                                      const std::optional<std::string>& projects) {
    // Compares the sizes first, so large files that differ in length are not read. A read that
    // fails yields an empty optional, which equals no text, and the folder counts as different.
    auto holds = [](const fs::path& file, std::string_view bytes) {
        std::error_code ec;
        if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) != bytes.size() || ec) return false;
        return files::readAll(file, bytes.size()) == bytes;
    };
    std::error_code ec;
    for (fs::directory_iterator it(into, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path folder = it->path();
        if (!holds(folder / "conversations.json", conversations)) continue;
        std::error_code missing;
        // Absence has to match too: an export without projects is not held by a folder that has
        // them, nor the other way round.
        if (projects ? holds(folder / "projects.json", *projects) : !fs::exists(folder / "projects.json", missing))
            return folder;
    }
    return std::nullopt;
}

// The chats of a conversations file as (uuid, digest of the chat's object as written); with
// `shownOnly`, only those the library shows.
std::set<std::pair<std::string, std::string>> chatDigests(std::string_view data, bool shownOnly) {
    std::set<std::pair<std::string, std::string>> out;
    simdjson::dom::parser parser;
    json::element root;
    if (parseExportDocument(parser, data, root) != simdjson::SUCCESS) return out;
    auto list = arrayOfObjects(root);
    if (!list) return out;
    for (auto item : *list) {
        auto uuid = json::getString(item, "uuid");
        // The project map can be empty here, because names do not affect whether a chat is shown.
        if (!uuid || (shownOnly && !parseConversation(item, {}))) continue;
        // The object is written out without whitespace before hashing, so two exports that differ
        // in spacing alone give the same digest. A different order of keys still gives another
        // one.
        out.emplace(std::string(*uuid), sha256Hex(simdjson::minify(item)));
    }
    return out;
}

// How many chats of `conversations` no export kept below `into` holds as they are: new chats and
// chats that changed since.
std::size_t countNewChats(std::string_view conversations, const fs::path& into) {
    std::set<std::pair<std::string, std::string>> known;
    std::error_code ec;
    for (fs::directory_iterator it(into, ec), end; !ec && it != end; it.increment(ec)) {
        auto bytes = files::readAll(it->path() / "conversations.json", inflateLimit());
        if (!bytes) continue;
        // Chats that are not shown may be in this set: it is only searched for pairs that are
        // shown, and leaving them in saves a full parse of each.
        known.merge(chatDigests(*bytes, false));
    }
    std::size_t count = 0;
    // The pair must match as a whole. If the kept exports hold A and B, and the new one holds A
    // unchanged, B changed and a new C, the result is 2.
    for (const auto& chat : chatDigests(conversations, true)) count += !known.count(chat);
    return count;
}

void writeOwn(const fs::path& file, std::string_view bytes) {
    std::string error;
    if (!files::writeAtomically(file, bytes, &error))
        throwErrno(errno ? errno : EIO, file, "Datei kann nicht geschrieben werden");
}

}  // namespace

std::uint64_t inflateLimitFor(std::uint64_t available) {
    constexpr std::uint64_t kCeiling = std::uint64_t{4} << 30;
    // Below that, what the machine has free for the text and its parsing; never so little that a
    // real export is refused.
    constexpr std::uint64_t kFloor = std::uint64_t{256} << 20;
    // Unknown memory gets the ceiling. Without this line, 0 would be clamped to the floor instead.
    if (available == 0) return kCeiling;
    // A quotient of 100 MiB is raised to 256 MiB, and one of 6 GiB is cut to 4 GiB.
    return std::clamp(available / parsePeakFactor, kFloor, kCeiling);
}

// Measured anew on each call, so two calls can differ as free memory changes. An override is
// returned as set, without the floor or ceiling.
std::uint64_t inflateLimit() {
    if (auto set = inflateLimitOverride.load()) return set;
    return inflateLimitFor(availableMemory());
}

// Passing 0 returns to the measured limit.
void setInflateLimit(std::uint64_t bytes) { inflateLimitOverride = bytes; }

// A file that cannot be read or parsed gives an empty map, so the chats load without these names.
// If a uuid occurs twice, the later name stays.
std::map<std::string, std::string> loadProjects(const fs::path& file) {
    std::map<std::string, std::string> names;
    auto bytes = files::readOutside(file);
    if (!bytes) return names;
    simdjson::dom::parser parser;
    json::element root;
    if (parseExportDocument(parser, *bytes, root) != simdjson::SUCCESS) return names;
    auto list = arrayOfObjects(root);
    if (!list) return names;
    for (auto item : *list) {
        auto uuid = json::getString(item, "uuid");
        auto name = json::getString(item, "name");
        if (uuid && name) names[std::string(*uuid)] = std::string(*name);
    }
    return names;
}

// Text that cannot be parsed gives an empty list, just like an export without chats. The
// conversations own their strings and so outlive the local parser.
std::vector<Conversation> parse(std::string_view data, const std::map<std::string, std::string>& projects) {
    std::vector<Conversation> out;
    simdjson::dom::parser parser;
    json::element root;
    if (parseExportDocument(parser, data, root) != simdjson::SUCCESS) return out;
    auto list = arrayOfObjects(root);
    if (!list) return out;
    for (auto item : *list)
        if (auto c = parseConversation(item, projects)) out.push_back(std::move(*c));
    return out;
}

fs::path importExport(const fs::path& from, const fs::path& into, ImportOutcome* outcome) {
    std::string conversations;
    std::optional<std::string> projects;
    // The extension, in either case, decides how `from` is read: ".ZIP" as an archive, ".json" as
    // the conversations file whatever its name, anything else as a folder to search.
    const std::string extension = lowerExtension(from);
    if (extension == ".zip") {
        ZipContents contents = readZip(from);
        conversations = std::move(contents.conversations);
        projects = std::move(contents.projects);
    } else {
        fs::path conversationsFile;
        if (extension == ".json") {
            conversationsFile = from;
        } else {
            auto found = findFile("conversations.json", from);
            if (!found) throw ImportError(ImportError::Kind::noConversationsFile);
            conversationsFile = *found;
        }
        conversations = readWhole(conversationsFile);
        fs::path besides = conversationsFile.parent_path() / "projects.json";
        std::error_code ec;
        // A projects file that exists but cannot be read leaves `projects` unset and does not stop
        // the import.
        if (fs::exists(besides, ec)) projects = files::readOutside(besides);
    }
    // Comes before anything is written, so a rejected file leaves no folder behind.
    if (!isArrayJson(conversations)) throw ImportError(ImportError::Kind::invalidFormat);

    // One copy per content: an export kept before, in whatever form it came, is not kept again.
    if (auto kept = folderHolding(into, conversations, projects)) {
        if (outcome) *outcome = {true, 0};
        return *kept;
    }
    // Has to run before the new folder is filled; otherwise the export would find its own chats
    // among the kept ones and the count would be 0. It parses the kept exports, so it is skipped
    // when the caller does not ask for the outcome.
    const std::size_t newChats = outcome ? countNewChats(conversations, into) : 0;
    fs::path folder = makeExportFolder(into);
    writeOwn(folder / "conversations.json", conversations);
    if (projects) files::writeAtomically(folder / "projects.json", *projects);  // a failure is ignored
    if (outcome) *outcome = {false, newChats};
    return folder;
}

std::vector<Conversation> loadAll(const fs::path& storeDir) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(storeDir, ec), end;
    // A store folder that does not exist yet simply means no chats.
    if (ec) return {};
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        names.push_back(it->path().filename().string());
    }
    // Directory order is unspecified; sorting makes the result the same on each load and decides
    // ties between equal update times.
    std::sort(names.begin(), names.end());

    std::unordered_map<std::string, Conversation> byId;
    std::vector<std::string> order;
    for (const auto& name : names) {
        fs::path folder = storeDir / name;
        // No larger than what an import takes on this machine: one beyond cannot be parsed here.
        auto bytes = files::readAll(folder / "conversations.json", inflateLimit());
        if (!bytes) continue;
        auto projects = loadProjects(folder / "projects.json");
        for (auto& c : parse(*bytes, projects)) {
            auto found = byId.find(c.id);
            if (found == byId.end()) {
                order.push_back(c.id);
                byId.emplace(c.id, std::move(c));
            } else if (!(found->second.updatedAt > c.updatedAt)) {
                found->second = std::move(c);
            }
        }
    }
    std::vector<Conversation> out;
    out.reserve(order.size());
    // An id enters `order` once, when it is first put into the map, so no conversation is moved
    // from twice.
    for (const auto& id : order) out.push_back(std::move(byId[id]));
    return out;
}

}  // namespace brinquell::ClaudeAIImporter
