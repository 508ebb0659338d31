/*
 * Holds what the window is showing: the mode, the selected conversation and the records behind its
 * sheets. Setters store a value and announce it, and a change of mode or selection also runs
 * updateDetail(), which derives the screen to show. The conversation screen needs followLibrary()
 * to have been called, as the selected id is checked against the library. The variant functions
 * offer the same optional values to callers such as QML, with an invalid variant for none.
 */
#include "stores/AppState.h"

#include <QDateTime>
#include <QMetaProperty>

#include "images/Gallery.h"
#include "stores/LibraryStore.h"
#include "stores/Settings.h"

namespace brinquell {

namespace {

// A null text is none; an empty text is a value.
std::optional<QString> optionalText(const QString& text) {
    if (text.isNull()) return std::nullopt;
    return text;
}

// Covers an empty variant as well as one holding a null pointer, the forms in which undefined and
// null arrive from QML.
bool isNone(const QVariant& value) { return !value.isValid() || value.isNull(); }

}  // namespace

HandoverRequest HandoverRequest::make(HandoverKind kind, QString collectionId) {
    // A fresh id per call keeps two requests for the same kind and collection distinct.
    return HandoverRequest{QUuid::createUuid(), kind, std::move(collectionId)};
}

AppState::AppState(Settings* settings, QObject* parent) : QObject(parent), settings_(settings) {
    // Connected in the constructor, ahead of outside listeners; as Qt calls slots in order of
    // connection, a direct listener to modeChanged already finds the new detail.
    connect(this, &AppState::modeChanged, this, &AppState::updateDetail);
    connect(this, &AppState::selectedConversationIdChanged, this, &AppState::updateDetail);
}

void AppState::followLibrary(const LibraryStore& library) {
    // The library is not owned and must stay alive while it is consulted here. The update below
    // covers a selection made before this call.
    library_ = &library;
    connect(&library, &LibraryStore::conversationsChanged, this, &AppState::updateDetail);
    updateDetail();
}

void AppState::updateDetail() {
    // Favorites mode outranks the selection without clearing it, so leaving that mode brings the
    // conversation back. A selected id the library doesn't hold gives the welcome screen until
    // conversationsChanged reports a library that has it.
    Detail next = Detail::WelcomeScreen;
    if (mode_ == Mode::Favorites) {
        next = Detail::FavoritesScreen;
    } else if (selectedConversationId_ && library_ &&
               library_->conversations().count(selectedConversationId_->toStdString())) {
        next = Detail::ConversationScreen;
    }
    if (next == detail_) return;
    detail_ = next;
    emit detailChanged();
}

void AppState::checkWhatsNew() {
    if (!settings_ || settings_->whatsNew20Shown() || showWhatsNew_) return;
    showWhatsNew_ = true;
    emit showWhatsNewChanged();
}

void AppState::whatsNewClosed() {
    // Recorded on closing and not on showing, so a notice that was never closed counts as not yet
    // shown. It is recorded even when the notice isn't open.
    if (settings_) settings_->setWhatsNew20Shown(true);
    if (!showWhatsNew_) return;
    showWhatsNew_ = false;
    emit showWhatsNewChanged();
}

void AppState::setMode(Mode mode) {
    if (mode_ == mode) return;
    mode_ = mode;
    emit modeChanged();
}

void AppState::setSelectedConversationId(std::optional<QString> id) {
    // QString's own == takes a null and an empty text as equal; none and "" must differ here.
    if (selectedConversationId_.has_value() == id.has_value() && (!id || *selectedConversationId_ == *id)) return;
    selectedConversationId_ = std::move(id);
    emit selectedConversationIdChanged();
}

void AppState::setScrollTarget(std::optional<QString> target) {
    // Setting the same target again sends no signal; to announce it anew, it must first be set to
    // none or to another value.
    if (scrollTarget_.has_value() == target.has_value() && (!target || *scrollTarget_ == *target)) return;
    scrollTarget_ = std::move(target);
    emit scrollTargetChanged();
}

void AppState::setShowCollection(bool show) {
    if (showCollection_ == show) return;
    showCollection_ = show;
    emit showCollectionChanged();
}

void AppState::setHandoverRequest(std::optional<HandoverRequest> request) {
    // Announced without comparing, so setting none twice signals twice, unlike setViewingResult().
    handoverRequest_ = std::move(request);
    emit handoverRequestChanged();
}

void AppState::setViewingResult(std::optional<GeneratedResult> result) {
    if (viewingResult_ == result) return;
    viewingResult_ = std::move(result);
    emit viewingResultChanged();
}

void AppState::setImageViewer(std::optional<ImageViewerItem> item) {
    imageViewer_ = std::move(item);
    emit imageViewerChanged();
}

void AppState::openImage(const QString& name, const QStringList& gallery) {
    QStringList names = Gallery::galleryFor(name, gallery);
    // Must be worked out before the list is moved away in the next statement.
    const int index = Gallery::openingIndex(names, name);
    setImageViewer(ImageViewerItem::make(std::move(names), index));
}

void AppState::setSelectedConversationIdText(const QString& id) { setSelectedConversationId(optionalText(id)); }

void AppState::setScrollTargetText(const QString& target) { setScrollTarget(optionalText(target)); }

QVariant AppState::handoverRequestVariant() const {
    return handoverRequest_ ? QVariant::fromValue(*handoverRequest_) : QVariant();
}

void AppState::setHandoverRequestVariant(const QVariant& value) {
    if (isNone(value)) return setHandoverRequest(std::nullopt);
    // A value of another type is ignored and the current request stays; only none clears it.
    if (value.canConvert<HandoverRequest>()) setHandoverRequest(value.value<HandoverRequest>());
}

QVariant AppState::viewingResultVariant() const {
    if (!viewingResult_) return {};
    const auto& r = *viewingResult_;
    // The record goes out as a map whose "id" entry sheetKey() can read. The time turns from
    // seconds into whole milliseconds: 1.5 becomes 1500, and anything finer is cut off.
    return QVariantMap{{QStringLiteral("id"), QString::fromStdString(r.id)},
                       {QStringLiteral("kind"), QString::fromUtf8(rawValue(r.kind).data(), qsizetype(rawValue(r.kind).size()))},
                       {QStringLiteral("text"), QString::fromStdString(r.text)},
                       {QStringLiteral("createdAt"),
                        QDateTime::fromMSecsSinceEpoch(qint64(r.createdAt.unixTime() * 1000.0))},
                       {QStringLiteral("model"), QString::fromStdString(r.model)}};
}

void AppState::setViewingResultVariant(const QVariant& value) {
    // From this side the result can only be dismissed; any other value leaves it as it is.
    if (isNone(value)) setViewingResult(std::nullopt);
}

QVariant AppState::imageViewerVariant() const {
    return imageViewer_ ? QVariant::fromValue(*imageViewer_) : QVariant();
}

void AppState::setImageViewerVariant(const QVariant& value) {
    if (isNone(value)) return setImageViewer(std::nullopt);
    if (value.canConvert<ImageViewerItem>()) setImageViewer(value.value<ImageViewerItem>());
}

// Gives a text that identifies a sheet's value: the id entry of a map, the id property of a
// gadget, or else the value's own text. A map with id "a1" and the plain string "a1" both give
// "a1"; a map without an id gives an empty text.
QString AppState::sheetKey(const QVariant& value) {
    if (isNone(value)) return {};
    if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
        const QVariantMap map = value.toMap();
        const auto id = map.constFind(QStringLiteral("id"));
        if (id != map.constEnd() && id->isValid()) return id->toString();
    } else if (const QMetaObject* meta = value.metaType().metaObject();
               meta && !(value.metaType().flags() & QMetaType::PointerToQObject)) {
        // readOnGadget() expects the address of the object itself. For a QObject pointer
        // constData() would be the address of the pointer, which is why the condition keeps those
        // out.
        const int index = meta->indexOfProperty("id");
        if (index >= 0) return meta->property(index).readOnGadget(value.constData()).toString();
    }
    return value.toString();
}

bool AppState::takesSheetValue(QObject* root) {
    // Looks only at declared properties; one added at run time with setProperty() doesn't count.
    return root && root->metaObject()->indexOfProperty("value") >= 0;
}

qreal AppState::sheetLeastHeight(QObject* root) {
    const QVariant least = root ? root->property("leastHeight") : QVariant();
    // -1 stands for no root or no such property, so 0 remains a height a sheet can ask for.
    return least.isValid() ? least.toReal() : -1;
}

}  // namespace brinquell
