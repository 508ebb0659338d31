// The favourites' list controller over a plain list of cards in three sections, each card with
// two controls: the pinned title follows the scrolling, Tab and Shift+Tab go from card to card
// and out of the list at its ends, Tab onto the list leads into the card last visited, a focused
// control comes into view, and the card after a removed one shows its top below the pinned title.
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <optional>

#include "FavoriteListController.h"
#include "TestSupport.h"
#include "WindowProgram.h"

using namespace brinquell;

namespace {

constexpr int kCards = 30;
constexpr qreal kCardHeight = 100;
constexpr qreal kSpacing = 10;
constexpr qreal kPinned = 30;
constexpr qreal kRoom = 8;

const char* kScene = R"(
import QtQuick
import Brinquell

Item {
    width: 400; height: 400
    function removeCard(row) { cardModel.remove(row) }
    Item { objectName: "before"; width: 10; height: 10; activeFocusOnTab: true }
    ListView {
        id: cards
        objectName: "cards"
        y: 20; width: 400; height: 300
        spacing: 10
        topMargin: 12
        clip: true
        activeFocusOnTab: true
        keyNavigationEnabled: false
        property int visitedRow: -1
        signal cardTabbedOut(int row, bool forward)
        onCardTabbedOut: (row, forward) => controller.tabOut(row, forward)
        model: ListModel { id: cardModel }
        Component.onCompleted: {
            for (var i = 0; i < 30; ++i)
                cardModel.append({ "label": "Abschnitt " + Math.floor(i / 10), "starts": i % 10 === 0 })
        }
        delegate: FocusScope {
            id: card
            required property int index
            required property bool starts
            readonly property bool startsSection: starts
            objectName: "card" + index
            width: 400; height: 100
            onActiveFocusChanged: if (activeFocus) cards.visitedRow = index
            function focusFirst() { first.forceActiveFocus(Qt.TabFocusReason) }
            function focusLast() { last.forceActiveFocus(Qt.BacktabFocusReason) }
            Item { id: first; objectName: "first"; y: 10; width: 50; height: 20; activeFocusOnTab: true }
            Item { id: last; objectName: "last"; y: 70; width: 50; height: 20; activeFocusOnTab: true }
        }
        FavoriteListController {
            id: controller
            objectName: "controller"
            list: cards
            sectionRole: "label"
            visitedRow: cards.visitedRow
            pinnedHeight: 30
            room: 8
        }
    }
    Item { objectName: "after"; y: 380; width: 10; height: 10; activeFocusOnTab: true }
}
)";

}  // namespace

class FavoriteListControllerTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> base_;
    std::unique_ptr<WindowProgram> program_;
    std::unique_ptr<QObject> root_;
    std::unique_ptr<QQuickWindow> window_;

    QQuickItem* item(const char* name) { return root_->findChild<QQuickItem*>(QLatin1String(name)); }
    QQuickItem* cards() { return item("cards"); }
    FavoriteListController* controller() { return root_->findChild<FavoriteListController*>(); }
    QQuickItem* card(int row) {
        QQuickItem* found = nullptr;
        QMetaObject::invokeMethod(cards(), "itemAtIndex", Q_RETURN_ARG(QQuickItem*, found), Q_ARG(int, row));
        return found;
    }
    QQuickItem* control(int row, const char* name) {
        QQuickItem* c = card(row);
        return c ? c->findChild<QQuickItem*>(QLatin1String(name)) : nullptr;
    }
    QQuickItem* focused() { return window_->activeFocusItem(); }
    qreal contentY() { return cards()->property("contentY").toReal(); }
    void scrollTo(qreal y) {
        cards()->setProperty("contentY", y);
        window_->requestUpdate();
    }
    // Where a card's top stands in the list's own coordinates.
    qreal topOf(QQuickItem* item) { return item->mapToItem(cards(), QPointF(0, 0)).y(); }

private slots:
    void initTestCase() {
        base_ = std::make_unique<test::TempDir>();
        test::isolateEnvironment(base_->path());
        program_ = std::make_unique<WindowProgram>(false);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QQmlComponent component(&program_->engine());
        component.setData(kScene, QUrl(QStringLiteral("qrc:/FavoriteListControllerTest.qml")));
        root_.reset(component.create());
        QVERIFY2(root_, qPrintable(component.errorString()));
        window_ = std::make_unique<QQuickWindow>();
        window_->resize(400, 400);
        qobject_cast<QQuickItem*>(root_.get())->setParentItem(window_->contentItem());
        window_->show();
        window_->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QTRY_COMPARE(cards()->property("count").toInt(), kCards);
    }

    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void cleanupTestCase() {
        window_.reset();
        root_.reset();
        program_.reset();
    }

    // The title is that of the card at the top edge, or of the card below the gap there.
    void thePinnedTitleFollowsTheScrolling_data() {
        QTest::addColumn<qreal>("contentY");
        QTest::addColumn<QString>("title");
        const qreal stride = kCardHeight + kSpacing;
        QTest::newRow("first card") << 0.0 << QStringLiteral("Abschnitt 0");
        QTest::newRow("last card of a section") << 9 * stride + 50 << QStringLiteral("Abschnitt 0");
        QTest::newRow("in the gap before a section") << 10 * stride - 5 << QStringLiteral("Abschnitt 1");
        QTest::newRow("third section") << 25 * stride << QStringLiteral("Abschnitt 2");
    }

    void thePinnedTitleFollowsTheScrolling() {
        QFETCH(qreal, contentY);
        QFETCH(QString, title);
        scrollTo(contentY);
        QTRY_COMPARE(controller()->property("pinnedTitle").toString(), title);
    }

    // Tab past a card's last control enters the next card at its first control; Shift+Tab before
    // the first one the previous card at its last; past the ends the focus leaves the list.
    void theKeysGoFromCardToCard_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("toRow");  // -1: out of the list
        QTest::addColumn<QString>("to");
        QTest::newRow("next card") << 3 << true << 4 << QStringLiteral("first");
        QTest::newRow("previous card") << 3 << false << 2 << QStringLiteral("last");
        QTest::newRow("into the next section") << 9 << true << 10 << QStringLiteral("first");
        QTest::newRow("after the last card") << kCards - 1 << true << -1 << QStringLiteral("after");
        QTest::newRow("before the first card") << 0 << false << -1 << QStringLiteral("before");
    }

    void theKeysGoFromCardToCard() {
        QFETCH(int, row);
        QFETCH(bool, forward);
        QFETCH(int, toRow);
        QFETCH(QString, to);
        QMetaObject::invokeMethod(cards(), "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 0));
        QTRY_VERIFY(card(row));
        control(row, forward ? "last" : "first")->forceActiveFocus();
        controller()->tabOut(row, forward);
        if (toRow < 0) {
            QCOMPARE(focused(), item(to.toLatin1().constData()));
            return;
        }
        QVERIFY(card(toRow));
        QCOMPARE(focused(), control(toRow, to.toLatin1().constData()));
        QCOMPARE(cards()->property("visitedRow").toInt(), toRow);
        // The control is in view, clear of the edges.
        const qreal top = topOf(focused());
        QVERIFY2(top >= kRoom - 0.5 && top + focused()->height() <= cards()->height() - kRoom + 0.5,
                 qPrintable(QString::number(top)));
    }

    // Tab onto the list leads back into the card the keys were last in, at its first control;
    // with none visited, into the card at the top.
    void tabOntoTheListEntersTheVisitedCard() {
        QMetaObject::invokeMethod(cards(), "positionViewAtIndex", Q_ARG(int, 12), Q_ARG(int, 0));
        QTRY_VERIFY(card(12));
        control(12, "last")->forceActiveFocus();
        QCOMPARE(cards()->property("visitedRow").toInt(), 12);
        scrollTo(0);
        item("before")->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window_.get(), Qt::Key_Tab);
        QTRY_COMPARE(focused(), control(12, "first"));

        cards()->setProperty("visitedRow", -1);
        scrollTo(5 * (kCardHeight + kSpacing));
        QTRY_VERIFY(card(5));
        item("before")->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window_.get(), Qt::Key_Tab);
        QTRY_COMPARE(focused(), control(5, "first"));
    }

    // A control focused near an edge (by a click, say) comes into view with room around it.
    void aFocusedControlComesIntoView() {
        scrollTo(0);
        QTRY_VERIFY(card(2));
        // Card 2's last control lies below the list's lower edge.
        QVERIFY(topOf(control(2, "last")) + control(2, "last")->height() > cards()->height() - kRoom);
        control(2, "last")->forceActiveFocus();
        const qreal bottom = topOf(focused()) + focused()->height();
        QCOMPARE(bottom, cards()->height() - kRoom);
    }

    // The card after a removed one starts below the pinned title, or, starting a section, with
    // its own title's place at the top.
    void theCardAfterARemovedOneShowsItsTop() {
        // Card 4's top lies 40 above the edge: its first control is out of view.
        QMetaObject::invokeMethod(cards(), "positionViewAtIndex", Q_ARG(int, 4), Q_ARG(int, 0));
        QTRY_VERIFY(card(4));
        scrollTo(contentY() + 40);
        QTRY_COMPARE(topOf(card(4)), -40.0);
        QMetaObject::invokeMethod(root_.get(), "removeCard", Q_ARG(QVariant, 4));
        QTRY_VERIFY(card(4) && qAbs(topOf(card(4)) - kPinned) < 0.5);
    }

    // The arithmetic on its own.
    void whereTheContentMustStand() {
        // From top, bottom, height, contentY, room, first, last.
        QCOMPARE(FavoriteListController::revealedContentY(50, 70, 300, 200, 8, -12, 3000), 200.0);      // in view
        QCOMPARE(FavoriteListController::revealedContentY(2, 22, 300, 200, 8, -12, 3000), 194.0);       // too high
        QCOMPARE(FavoriteListController::revealedContentY(290, 310, 300, 200, 8, -12, 3000), 218.0);    // too low
        QCOMPARE(FavoriteListController::revealedContentY(-100, -80, 300, 50, 8, -12, 3000), -12.0);    // at the start
        QCOMPARE(FavoriteListController::revealedContentY(400, 420, 300, 2900, 8, -12, 3000), 3000.0);  // at the end

        // From card y, starts a section, pinned height, contentY, first.
        using Y = std::optional<qreal>;
        QCOMPARE(FavoriteListController::uncoveredContentY(500, false, 30, 400, -12), Y());
        QCOMPARE(FavoriteListController::uncoveredContentY(420, false, 30, 400, -12), Y(390));
        QCOMPARE(FavoriteListController::uncoveredContentY(420, true, 30, 400, -12), Y());
        QCOMPARE(FavoriteListController::uncoveredContentY(380, true, 30, 400, -12), Y(380));
        QCOMPARE(FavoriteListController::uncoveredContentY(10, false, 30, 20, -12), Y(-12));
    }
};

QTEST_MAIN(FavoriteListControllerTest)
#include "FavoriteListControllerTest.moc"
