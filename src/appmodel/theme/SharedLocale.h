#pragma once

#include <QLocale>
#include <QReadWriteLock>

#include <utility>

namespace brinquell {

// A locale that the interface language sets once at start and that texts made on any thread
// read (DateFormat, NumberFormat).
class SharedLocale {
public:
    explicit SharedLocale(QLocale initial) : locale_(std::move(initial)) {}

    QLocale get() const {
        QReadLocker lock(&lock_);
        return locale_;
    }
    void set(const QLocale& locale) {
        QWriteLocker lock(&lock_);
        locale_ = locale;
    }

private:
    mutable QReadWriteLock lock_;
    QLocale locale_;
};

}  // namespace brinquell
