#pragma once

#include <QAccessible>
#include <QObject>

namespace brinquell {

// Whether assistive technology listens to the window (registered in QmlTypes.h as the singleton
// AccessibilityState): rows make their named accessibility actions only while it does.
class AccessibilityState : public QObject, private QAccessible::ActivationObserver {
    Q_OBJECT
    Q_PROPERTY(bool active READ active NOTIFY activeChanged FINAL)

public:
    explicit AccessibilityState(QObject* parent = nullptr);
    ~AccessibilityState() override;

    bool active() const { return active_; }

signals:
    void activeChanged();

private:
    void accessibilityActiveChanged(bool active) override;

    bool active_ = false;
};

}  // namespace brinquell
