#pragma once

#include <QObject>

#include "markdown/MarkdownBlock.h"

namespace brinquell {

namespace BlockKinds {
Q_NAMESPACE
// What one row of a shown text is: a row of the transcript's list, or a block of a Markdown
// view. Upper case: QML reaches enumerators only by capitalised names.
enum class Kind : int {
    // A prompt's bubble: a part of one of its texts, its strip of images, one of its attachments.
    PromptText,
    PromptImages,
    PromptAttachment,
    // The blocks of Markdown text.
    Heading,
    Paragraph,
    ListItem,
    Quote,
    Code,
    Table,
    Rule,
    Tag,
    // A run of thinking and tool blocks, an answer's attachment, a stored image.
    Activity,
    // The steps of an opened run: a thinking text (or a part of a long one), a tool call.
    Thinking,
    ToolCall,
    Attachment,
    Image,
    // The star, collect and copy bar under a message row, and the end of the transcript.
    ActionBar,
    End,
};
Q_ENUM_NS(Kind)

// The kind of a block the Markdown reader made.
Kind of(MarkdownBlock::Kind kind);
}  // namespace BlockKinds

using BlockKind = BlockKinds::Kind;

}  // namespace brinquell
