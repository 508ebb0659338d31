import QtQuick
import Brinquell

// The context menu of an earlier result: delete it. Property `resultId` (the row's), set each
// time it opens.
AppMenu {
    id: menu
    objectName: "resultMenu"
    property string resultId

    AppMenuItem {
        objectName: "deleteResultEntry"
        text: qsTr("Löschen")
        onTriggered: CollectionPanelModel.deleteResult(menu.resultId)
    }
}
