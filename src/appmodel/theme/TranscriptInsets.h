#pragma once

#include <QtGlobal>

namespace brinquell::TranscriptInsets {

// Where the transcript's texts stand in the reading column, in logical pixels. The views place
// their texts by these (through Theme) and the transcript cuts long texts at the widths they
// give, so that a cut falls where the shown text wraps: both read them from here.

// An answer's blocks stand this far in from either side of the column.
inline constexpr qreal kAnswer = 2;
// A prompt's bubble: its padding, the avatar and the room between the avatar and the text.
inline constexpr qreal kBubblePadding = 12;
inline constexpr qreal kAvatar = 26;
inline constexpr qreal kAvatarGap = 10;
// A prompt's text starts this far in from the column's left edge, and ends kBubblePadding in
// from its right one.
inline constexpr qreal kPromptText = kBubblePadding + kAvatar + kAvatarGap;
// A quote's bar, and the room between it and the text.
inline constexpr qreal kQuoteBar = 3;
inline constexpr qreal kQuoteGap = 10;
inline constexpr qreal kQuoteText = kQuoteBar + kQuoteGap;

// A list item's marker takes at least kListMarker, then kListMarkerGap before the text; its
// indentation takes at most half the item's width (deep nesting stops short of squeezing the text).
inline constexpr qreal kListMarker = 14;
inline constexpr qreal kListMarkerGap = 8;
constexpr qreal listInset(qreal indent, qreal width) { return indent < width / 2 ? indent : width / 2; }

// The steps of an opened tool group stand in by kStep; a thinking text stands kThinkingText in
// from there, beside its bar.
inline constexpr qreal kStep = 4;
inline constexpr qreal kThinkingBar = 2;
inline constexpr qreal kThinkingText = 10;
constexpr qreal thinkingWidth(qreal column) { return column - kStep - kThinkingText; }

// The width of an answer's block, and of a prompt's text, in a column `column` wide.
constexpr qreal answerWidth(qreal column) { return column - 2 * kAnswer; }
constexpr qreal promptWidth(qreal column) { return column - kPromptText - kBubblePadding; }

}  // namespace brinquell::TranscriptInsets
