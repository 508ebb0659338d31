// The favourites screen's model as the screen will use it from QML: made per screen over the
// window's stores, its grouping and sections bound without warnings.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTest>

#include <memory>

#include "TestSupport.h"
#include "WindowProgram.h"
#include "stores/FavoritesStore.h"
#include "stores/LibraryStore.h"

using namespace brinquell;

namespace {

// The alias and byChat let the C++ side set and compare the grouping by property name, without the
// model's header. The delegates' required properties must match the model's role names, or
// creating a delegate warns.
const char* kScene = R"(
import QtQuick
import Brinquell

Item {
    property alias grouping: favourites.grouping
    readonly property int byChat: FavoritesScreenModel.Chat
    FavoritesScreenModel { id: favourites; objectName: "favourites" }
    ListView {
        objectName: "list"
        width: 400; height: 400
        model: favourites
        section.property: "section"
        section.delegate: Text {
            required property string section
            objectName: "header"
            text: favourites.sectionLabel(section)
        }
        delegate: Text {
            required property string id
            required property string shownText
            objectName: "card-" + id
            text: shownText
        }
    }
}
)";

// The id is moved into f.id first; messageId and text then read f.id, as the parameter is emptied
// by then. For "a" the text is "Text von a".
Favorite favourite(std::string id, std::string conversation, std::string title) {
    Favorite f;
    f.id = std::move(id);
    f.conversationId = std::move(conversation);
    f.messageId = f.id;
    f.text = "Text von " + f.id;
    f.conversationTitle = std::move(title);
    f.addedAt = Date::now();
    return f;
}

}  // namespace

class FavoritesTypesTest : public QObject {
    Q_OBJECT

private:
    // Held by the test object, so it outlives the WindowProgram that is local to its test.
    std::unique_ptr<test::TempDir> base_;

private slots:
    void initTestCase() {
        base_ = std::make_unique<test::TempDir>();
        test::isolateEnvironment(base_->path());
    }

    void eachScreenMakesItsOwnList() {
        // The pattern matches every message, so a broken binding fails the test even where no
        // comparison looks. Set before the program exists, it covers its start too.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        // Declared before the component and both screens: locals are destroyed in reverse, so the
        // QML objects go before their engine and stores.
        WindowProgram program(false);
        program.favorites().toggle(favourite("a", "code:1", "Gleicher Titel"));
        program.favorites().toggle(favourite("b", "code:2", "Gleicher Titel"));
        QQmlComponent component(&program.engine());
        component.setData(kScene, QUrl(QStringLiteral("qrc:/FavoritesTypesTest.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));

        std::unique_ptr<QObject> first(component.create());
        QVERIFY2(first, qPrintable(component.errorString()));
        auto* model = first->findChild<QObject*>(QStringLiteral("favourites"));
        QCOMPARE(model->property("count").toInt(), 2);
        // Written through the scene's alias and read back from the model itself, which shows that
        // the alias reaches it.
        first->setProperty("grouping", first->property("byChat"));
        QCOMPARE(model->property("grouping").toInt(), first->property("byChat").toInt());

        // The window's search reaches the list.
        program.library().setQuery(QStringLiteral("von b"));
        // Only "Text von b" contains the query; the shared title does not. The count is read
        // without waiting, so the filter has to act within setQuery.
        QCOMPARE(model->property("count").toInt(), 1);
        // The query belongs to the window's library, not to a screen: left set, it would also
        // narrow the second screen's count below 2.
        program.library().setQuery(QString());

        // A new screen starts grouped by date again.
        std::unique_ptr<QObject> second(component.create());
        // The first screen is still alive and grouped by chat here, so a grouping shared between
        // models would show.
        auto* again = second->findChild<QObject*>(QStringLiteral("favourites"));
        QCOMPARE(again->property("grouping").toInt(), 0);
        QCOMPARE(again->property("count").toInt(), 2);
    }
};

QTEST_MAIN(FavoritesTypesTest)
#include "FavoritesTypesTest.moc"
