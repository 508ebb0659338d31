#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace brinquell {

// Short word of what just went well (an import, a saved file, a text copied without a
// browser): the window shows `current` for a few seconds at its foot. A newer notice takes the
// place of the one shown and starts the time afresh.
class Notices : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString current READ current NOTIFY currentChanged)

public:
    static constexpr int kShownMs = 4000;

    explicit Notices(QObject* parent = nullptr);

    // Empty while nothing is shown.
    QString current() const { return current_; }
    // An empty text is ignored.
    Q_INVOKABLE void show(const QString& text);
    Q_INVOKABLE void dismiss();

    // The notices' texts.
    void showImported(int count);
    // The file's name, not its whole path.
    Q_INVOKABLE void showSaved(const QString& path);
    void showCopiedWithoutBrowser();

signals:
    void currentChanged();

private:
    QString current_;
    QTimer timer_;
};

}  // namespace brinquell
