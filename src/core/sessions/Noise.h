#pragma once

#include <array>
#include <string>
#include <string_view>

#include "model/ChatRecords.h"

// Tells real prompts from the user messages that no person typed: wake-up pings, injected
// system notes, command echoes, shell lines, slash commands, continuation summaries.
namespace brinquell::Noise {

// Plain, case-sensitive substrings, tested in this order.
inline constexpr std::array<std::string_view, 11> markers{
    "Remote-Control-Wache",
    "Weckruf",
    "Verbindungstest",
    "[Your previous",
    "<local-command",
    "<command-",
    "<system-reminder",
    "<task-notification",
    "<side-sessions-event",
    "<ci-monitor-event",
    "This session is being continued from a previous conversation",
};

// True when a user message with this text is not a real prompt.
bool isNoise(std::string_view text);

// The text by which a user message is shown and judged: its text blocks, trimmed; without text,
// "[Bild]" and "[Anhang: name]" placeholders joined by a blank; else empty.
std::string promptText(const ChatMessage& message);

// True when `text` contains one of the markers.
bool containsMarker(std::string_view text);

// True when the message was sent by an automation whose name contains a marker.
bool isNoiseOrigin(const ChatMessage& message);

// The whole test: a user message, not from a noisy automation, whose prompt text is no noise.
bool isRealPrompt(const ChatMessage& message);

// A slash command on one line ("/clear", "/model opus", "/review-pr:fix 12"): a slash, an ASCII
// letter, then word characters, ":" or "-", up to a blank or the end. Not a path followed by words.
bool isSlashCommand(std::string_view text);

// Every "<system-reminder>…</system-reminder>" (the shortest span) removed together with the
// white space after it.
std::string removeSystemReminders(std::string_view text);

}  // namespace brinquell::Noise
