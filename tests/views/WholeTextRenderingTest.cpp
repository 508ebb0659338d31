// WholeTextRendering rests on what a text item does by itself with a long text: it starts to
// watch the list it scrolls in (QQuickItem::ItemObservesViewport) and draws anew on each move.
// Here a long text in a scrolling list, for each kind of text item: without the type the item
// watches (so the type still has something to undo), with it the item stops watching, also
// after its text is set anew, and a short text is left as it is.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include <memory>

#include "TestSupport.h"
#include "WindowProgram.h"

using namespace brinquell;

namespace {

// Two items of one kind in a list: one left to itself, one drawn whole.
QByteArray scene(const QString& item, const QString& settings, const QString& text) {
    return QStringLiteral(R"(
import QtQuick
import Brinquell

Flickable {
    id: list
    width: 400; height: 300
    contentHeight: 4000
    property string text: "%3"
    %1 { objectName: "watching"; width: 380; text: list.text; %2 }
    %1 {
        id: whole
        objectName: "whole"
        y: 2000; width: 380
        text: list.text
        %2
        readonly property WholeTextRendering rendering: WholeTextRendering { target: whole }
    }
}
)")
        .arg(item, settings, text)
        .toUtf8();
}

bool watches(QQuickItem* item) { return item->flags().testFlag(QQuickItem::ItemObservesViewport); }

}  // namespace

class WholeTextRenderingTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> base_;
    std::unique_ptr<WindowProgram> program_;

private slots:
    void initTestCase() {
        base_ = std::make_unique<test::TempDir>();
        test::isolateEnvironment(base_->path());
        program_ = std::make_unique<WindowProgram>(false);
    }

    void cleanupTestCase() { program_.reset(); }

    void aLongTextIsDrawnWhole_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("settings");
        QTest::newRow("TextEdit") << QStringLiteral("TextEdit") << QString();
        QTest::newRow("TextEdit, rich text")
            << QStringLiteral("TextEdit") << QStringLiteral("textFormat: TextEdit.RichText");
        QTest::newRow("Text") << QStringLiteral("Text") << QString();
    }

    void aLongTextIsDrawnWhole() {
        QFETCH(QString, item);
        QFETCH(QString, settings);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QQmlComponent component(&program_->engine());
        component.setData(scene(item, settings, QString(20000, QLatin1Char('x'))),
                          QUrl(QStringLiteral("qrc:/WholeTextRenderingTest.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        QQuickWindow window;
        window.resize(400, 300);
        qobject_cast<QQuickItem*>(root.get())->setParentItem(window.contentItem());
        auto* watching = root->findChild<QQuickItem*>(QStringLiteral("watching"));
        auto* whole = root->findChild<QQuickItem*>(QStringLiteral("whole"));
        QVERIFY(watching && whole);

        QVERIFY2(watches(watching), "a long text no longer watches the list by itself");
        QTRY_VERIFY(!watches(whole));

        // A new long text: the item watches again, and lets go once more.
        root->setProperty("text", QString(30000, QLatin1Char('y')));
        QVERIFY(watches(watching));
        QTRY_VERIFY(!watches(whole));
        QVERIFY(watches(watching));

        // A short text: nothing to undo.
        root->setProperty("text", QStringLiteral("kurz"));
        QCoreApplication::processEvents();
        QVERIFY(!watches(whole));
    }
};

QTEST_MAIN(WholeTextRenderingTest)
#include "WholeTextRenderingTest.moc"
