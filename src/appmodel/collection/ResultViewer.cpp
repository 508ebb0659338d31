/*
 * Presents one generated result: title and detail line are computed from the stored result, while
 * the text is a separate copy that setText() changes without touching result_.
 */
#include "collection/ResultViewer.h"

#include <QLocale>

#include "foundation/Text.h"
#include "models/QtValues.h"
#include "theme/DateFormat.h"

namespace brinquell {

// text_ reads the member because the parameter is already moved from, so result_ must be declared
// before text_.
ResultViewer::ResultViewer(GeneratedResult result, QObject* parent)
    : QObject(parent), result_(std::move(result)), text_(QString::fromStdString(result_.text)) {}

QString ResultViewer::title() const { return QString::fromStdString(label(result_.kind)); }

QString ResultViewer::detail() const {
    const QString date = DateFormat::longDateTime(qtv::dateTime(result_.createdAt), DateFormat::locale());
    return tr("· %1 · %2").arg(date, QString::fromStdString(result_.model));
}

void ResultViewer::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    emit textChanged();
}

int ResultViewer::characterCount() const { return static_cast<int>(text::graphemeCount(text_.toStdString())); }

}  // namespace brinquell
