#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <QVariantMap>

#include <optional>

#include "images/ImageViewerItem.h"
#include "model/CollectionRecords.h"

namespace brinquell {

// The value that opens the handover sheet: which kind to write from which collection. Every
// press of a handover button is a new request (a new id); requests have no equality.
struct HandoverRequest {
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(bool document READ isDocument)
    Q_PROPERTY(QString collectionId MEMBER collectionId)

public:
    QUuid id;
    HandoverKind kind = HandoverKind::document;
    QString collectionId;

    static HandoverRequest make(HandoverKind kind, QString collectionId);
    QString idText() const { return id.toString(QUuid::WithoutBraces); }
    bool isDocument() const { return kind == HandoverKind::document; }
};

class LibraryStore;
class Settings;

// The interface state the main window's screens share: which list the detail shows, the
// selected conversation, the row to bring into view, the collection pane, the three item
// sheets and the what's-new sheet. Nothing of it is stored but the what's-new sheet's closing.
// The main window chooses only from these fields; any screen steers the window by writing them.
//
// Notification: mode, selectedConversationId, scrollTarget and showCollection notify only when
// the value changes (none and an empty text differ); viewingResult when presence or any field
// of the result changes; handoverRequest and imageViewer on every assignment.
class AppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QString selectedConversationId READ selectedConversationIdText WRITE setSelectedConversationIdText
                   NOTIFY selectedConversationIdChanged)
    Q_PROPERTY(QString scrollTarget READ scrollTargetText WRITE setScrollTargetText NOTIFY scrollTargetChanged)
    Q_PROPERTY(bool showCollection READ showCollection WRITE setShowCollection NOTIFY showCollectionChanged)
    Q_PROPERTY(QVariant handoverRequest READ handoverRequestVariant WRITE setHandoverRequestVariant
                   NOTIFY handoverRequestChanged)
    Q_PROPERTY(QVariant viewingResult READ viewingResultVariant WRITE setViewingResultVariant
                   NOTIFY viewingResultChanged)
    Q_PROPERTY(QVariant imageViewer READ imageViewerVariant WRITE setImageViewerVariant NOTIFY imageViewerChanged)
    Q_PROPERTY(Detail detail READ detail NOTIFY detailChanged)
    Q_PROPERTY(bool showWhatsNew READ showWhatsNew NOTIFY showWhatsNewChanged)

public:
    // Upper case: QML reaches enumerators only by capitalised names.
    enum class Mode { Chats, Favorites };
    Q_ENUM(Mode)
    enum class Detail { WelcomeScreen, ConversationScreen, FavoritesScreen };
    Q_ENUM(Detail)

    // Without settings the what's-new sheet is never due.
    explicit AppState(Settings* settings = nullptr, QObject* parent = nullptr);

    // The detail follows the library's conversations from now on.
    void followLibrary(const LibraryStore& library);

    Mode mode() const { return mode_; }
    void setMode(Mode mode);

    const std::optional<QString>& selectedConversationId() const { return selectedConversationId_; }
    void setSelectedConversationId(std::optional<QString> id);
    const std::optional<QString>& scrollTarget() const { return scrollTarget_; }
    void setScrollTarget(std::optional<QString> target);

    bool showCollection() const { return showCollection_; }
    void setShowCollection(bool show);
    Q_INVOKABLE void toggleCollection() { setShowCollection(!showCollection_); }

    const std::optional<HandoverRequest>& handoverRequest() const { return handoverRequest_; }
    void setHandoverRequest(std::optional<HandoverRequest> request);
    const std::optional<GeneratedResult>& viewingResult() const { return viewingResult_; }
    void setViewingResult(std::optional<GeneratedResult> result);
    const std::optional<ImageViewerItem>& imageViewer() const { return imageViewer_; }
    void setImageViewer(std::optional<ImageViewerItem> item);
    // A click on a thumbnail: a new item over `gallery` (or the image alone when it is empty),
    // opened at the first occurrence of `name`.
    Q_INVOKABLE void openImage(const QString& name, const QStringList& gallery = {});

    // Favourites in favourites mode; else the conversation when the library holds the selected
    // id; else the welcome screen (also while the selected id is not loaded yet).
    Detail detail() const { return detail_; }

    // The what's-new sheet is up. Starts false with each window.
    bool showWhatsNew() const { return showWhatsNew_; }
    // The window's content is shown: the sheet comes up until it has been closed once.
    Q_INVOKABLE void checkWhatsNew();
    // The sheet went away, closed in any way: it is not shown again.
    Q_INVOKABLE void whatsNewClosed();

    // QML forms: a null text, a null variant or undefined stands for none.
    QString selectedConversationIdText() const { return selectedConversationId_.value_or(QString()); }
    void setSelectedConversationIdText(const QString& id);
    QString scrollTargetText() const { return scrollTarget_.value_or(QString()); }
    void setScrollTargetText(const QString& target);
    QVariant handoverRequestVariant() const;
    void setHandoverRequestVariant(const QVariant& value);
    // The result as a map (id, kind, text, createdAt, model); QML only clears it.
    QVariant viewingResultVariant() const;
    void setViewingResultVariant(const QVariant& value);
    QVariant imageViewerVariant() const;
    void setImageViewerVariant(const QVariant& value);
    // For the sheets: the key a sheet's value is shown under, its id (or, without one, the value
    // itself as text; none is empty), and whether a sheet's root takes the value it shows (it
    // has a property `value`).
    Q_INVOKABLE static QString sheetKey(const QVariant& value);
    Q_INVOKABLE static bool takesSheetValue(QObject* root);
    // The height below which a sheet scrolls its root rather than making it lower: the root's
    // property `leastHeight` where it has one (a root whose parts give way, as a text area
    // does), else -1 (the height the root asks for).
    Q_INVOKABLE static qreal sheetLeastHeight(QObject* root);

signals:
    void modeChanged();
    void selectedConversationIdChanged();
    void scrollTargetChanged();
    void showCollectionChanged();
    void handoverRequestChanged();
    void viewingResultChanged();
    void imageViewerChanged();
    void detailChanged();
    void showWhatsNewChanged();

private:
    void updateDetail();

    Settings* settings_ = nullptr;
    const LibraryStore* library_ = nullptr;
    Detail detail_ = Detail::WelcomeScreen;
    bool showWhatsNew_ = false;
    Mode mode_ = Mode::Chats;
    std::optional<QString> selectedConversationId_;
    std::optional<QString> scrollTarget_;
    bool showCollection_ = false;
    std::optional<HandoverRequest> handoverRequest_;
    std::optional<GeneratedResult> viewingResult_;
    std::optional<ImageViewerItem> imageViewer_;
};

}  // namespace brinquell

Q_DECLARE_METATYPE(brinquell::HandoverRequest)
