#include "StyledTextWriter.h"

#include <QTextDocument>

#include "ViewDocument.h"
#include "markdown/BlockMetrics.h"

namespace brinquell {

void StyledTextWriter::setTarget(QQuickItem* target) {
    if (target == target_) return;
    target_ = target;
    emit targetChanged();
    write();
}

void StyledTextWriter::setPart(const QVariant& part) {
    // The same part again (a role that reported a change of something else) writes nothing.
    if (part == part_) return;
    part_ = part;
    emit partChanged();
    write();
}

void StyledTextWriter::write() {
    if (!target_ || !part_.canConvert<BlockMetrics::StyledPart>()) return;
    ViewDocument::write(target_, [&](QTextDocument& document) {
        BlockMetrics::fillStyled(document, part_.value<BlockMetrics::StyledPart>());
    });
}

}  // namespace brinquell
