#pragma once

// Window tests fail on any warning of the QML engine: a failed binding, a type error, an
// unknown property or a console.warn is a bug, and would otherwise only scroll past in the log.

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QTest>
#include <QThread>
#include <QtGlobal>

namespace brinquell::test {

namespace detail {

inline QtMessageHandler& previousHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

inline bool isQmlWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtWarningMsg && type != QtCriticalMsg) return false;
    const QByteArray category(context.category ? context.category : "");
    if (category == "qml" || category == "js" || category.startsWith("qt.qml") || category.startsWith("qt.quick"))
        return true;
    const QByteArray file(context.file ? context.file : "");
    return file.endsWith(".qml") || message.contains(QLatin1String(".qml:"));
}

inline void qmlWarningHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (auto previous = previousHandler()) previous(type, context, message);
    if (!isQmlWarning(type, context, message)) return;
    // Counts against the running test function (or initTestCase, while the window loads). The
    // test framework is driven from the main thread: a warning from elsewhere is handed there.
    const QByteArray text = "QML warning: " + message.toLocal8Bit();
    const QByteArray file(context.file ? context.file : __FILE__);
    const int line = context.file ? context.line : __LINE__;
    auto fail = [text, file, line] { QTest::qFail(text.constData(), file.constData(), line); };
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) fail();
    else QMetaObject::invokeMethod(app, fail, Qt::QueuedConnection);
}

}  // namespace detail

// Installs the handler once per process, in front of the test framework's own.
inline void failOnQmlWarnings() {
    static const bool installed = [] {
        detail::previousHandler() = qInstallMessageHandler(detail::qmlWarningHandler);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace brinquell::test
