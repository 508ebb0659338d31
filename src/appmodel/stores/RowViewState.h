#pragma once

#include <QObject>
#include <QPointer>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>

namespace brinquell {

// What the transcript's rows show open or confirmed, keyed by row id (or a row id and a part of
// the row: "<row id>/tool/2", "<row id>/code/0"): an opened attachment chip, activity group or
// tool output, and the "Kopiert" state of a copy button. List views recycle their delegates, so a
// delegate keeps none of this itself; a row scrolled away and back finds its state here.
// It also knows which row the pointer is over: a row is shown in several blocks of the list, and
// its action bar is at full strength while the pointer is over any of them.
// Nothing is stored on disk.
class RowViewState : public QObject {
    Q_OBJECT
    // The row under the pointer; empty for none.
    Q_PROPERTY(QString hoveredRow READ hoveredRow NOTIFY hoveredRowChanged FINAL)

public:
    // Runs `reset` on the main thread after `ms` milliseconds; a test replaces it to run the
    // resets when it chooses.
    using Schedule = std::function<void(int ms, std::function<void()> reset)>;

    // How long a copy button shows "Kopiert".
    static constexpr int kCopiedMs = 1500;

    explicit RowViewState(QObject* parent = nullptr);

    Q_INVOKABLE bool isExpanded(const QString& key) const { return expanded_.contains(key); }
    Q_INVOKABLE void setExpanded(const QString& key, bool expanded);
    Q_INVOKABLE void toggleExpanded(const QString& key) { setExpanded(key, !isExpanded(key)); }

    Q_INVOKABLE bool isCopied(const QString& key) const { return copied_.contains(key); }
    // Shows "Kopiert" for kCopiedMs. Every press schedules its own reset, which does not look at
    // later presses: two presses a second apart end 1.5 seconds after the first.
    Q_INVOKABLE void markCopied(const QString& key);

    // How far a table is scrolled sideways: every slice of a big table follows the one the
    // reader moved.
    Q_INVOKABLE qreal offset(const QString& key) const { return offsets_.value(key, 0); }
    Q_INVOKABLE void setOffset(const QString& key, qreal offset);

    QString hoveredRow() const { return hoveredRow_; }
    // The pointer entered (`on`) or left a block of the row `rowId`. Counted per row: moving from
    // one block of a row to the next may tell the entry before the exit.
    Q_INVOKABLE void hover(const QString& rowId, bool on);

    // Forgets everything, as when another conversation is shown.
    Q_INVOKABLE void clear();

    void setScheduleForTesting(Schedule schedule) { schedule_ = std::move(schedule); }

signals:
    // One key changed; an empty key: all of them.
    void changed(const QString& key);
    void hoveredRowChanged();

private:
    QSet<QString> expanded_;
    QSet<QString> copied_;
    QHash<QString, qreal> offsets_;
    QHash<QString, int> hovers_;
    QString hoveredRow_;
    Schedule schedule_;
};

// One row's view of the store, for a delegate to bind to: set `store` and `key` (the row id the
// delegate shows now) and read `expanded` and `copied`. When the delegate is reused for another
// row its key changes, and both properties follow the new row at once. A delegate that sets
// `hovered` counts for its row under the pointer, for as long as it shows that row and lives.
class RowViewStateEntry : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY hoveredChanged FINAL)
    Q_PROPERTY(brinquell::RowViewState* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY stateChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY stateChanged)
    Q_PROPERTY(qreal offset READ offset WRITE setOffset NOTIFY stateChanged)

public:
    using QObject::QObject;
    ~RowViewStateEntry() override;

    RowViewState* store() const { return store_; }
    void setStore(RowViewState* store);
    QString key() const { return key_; }
    void setKey(const QString& key);

    bool expanded() const { return store_ && store_->isExpanded(key_); }
    void setExpanded(bool expanded);
    bool copied() const { return store_ && store_->isCopied(key_); }
    qreal offset() const { return store_ ? store_->offset(key_) : 0; }
    void setOffset(qreal offset);
    bool hovered() const { return hovered_; }
    void setHovered(bool hovered);

    Q_INVOKABLE void toggle() { setExpanded(!expanded()); }
    Q_INVOKABLE void markCopied();
    // A copy button: the clipboard then holds exactly `text`, and the row shows "Kopiert".
    Q_INVOKABLE void copy(const QString& text);

signals:
    void storeChanged();
    void keyChanged();
    void stateChanged();
    void hoveredChanged();

private:
    // Counts this entry for `key` under the pointer in `store`, or for nothing.
    void countHover(RowViewState* store, const QString& key);

    QPointer<RowViewState> store_;
    QString key_;
    bool hovered_ = false;
    QPointer<RowViewState> countedIn_;  // where the entry counts under the pointer, and for what
    QString counted_;
    QMetaObject::Connection connection_;
};

}  // namespace brinquell
