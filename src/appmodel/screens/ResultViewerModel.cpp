/*
 * Presents one result from two members that part after construction: the header is worked out from
 * the constant result_, while text and count follow text_.
 */
#include "screens/ResultViewerModel.h"

#include <QLocale>

#include "base/QtValues.h"
#include "foundation/Text.h"
#include "theme/DateFormat.h"

namespace brinquell {

// text_ is filled from the member result_, which is declared first and so already holds the value
// moved out of the parameter.
ResultViewerModel::ResultViewerModel(GeneratedResult result, QObject* parent)
    : QObject(parent), result_(std::move(result)), text_(QString::fromStdString(result_.text)) {}

QString ResultViewerModel::title() const { return QString::fromStdString(label(result_.kind)); }

QString ResultViewerModel::detail() const {
    const QString date = DateFormat::longDateTime(qtv::dateTime(result_.createdAt), DateFormat::locale());
    return tr("· %1 · %2").arg(date, QString::fromStdString(result_.model));
}

void ResultViewerModel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    emit textChanged();
}

int ResultViewerModel::characterCount() const { return static_cast<int>(text::graphemeCount(text_.toStdString())); }

}  // namespace brinquell
