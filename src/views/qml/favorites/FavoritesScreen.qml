import QtQuick
import QtQuick.Layouts
import Brinquell

// The favourites screen in the detail area: the header with the count, the grouping and
// "Alle sammeln", the banner while the sidebar's search or source filter narrows the list,
// and the cards in their month or chat sections, or an empty state. Every new screen starts
// grouped by date: the model is made with the screen.
Item {
    id: screen
    objectName: "favoritesView"
    clip: true

    FavoritesScreenModel {
        id: favourites
        objectName: "favoritesModel"
    }
    FontMetrics {
        id: pickerMetrics
        font: Theme.subheadlineStrong
    }
    FontMetrics {
        id: collectMetrics
        font: Theme.callout
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            id: header
            objectName: "favoritesHeader"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: Theme.spacingM
            Layout.bottomMargin: Theme.spacingM
            // Closer together where the short picker and the bare symbol of "Alle sammeln" must fit.
            spacing: header.cramped ? Theme.spacingS : Theme.spacingM

            // The picker with the long titles when they fit beside the rest of the header; where
            // even the short ones leave no room, "Alle sammeln" shows its symbol alone.
            readonly property real pickerRoom: screen.width - 40 - Theme.iconL - title.implicitWidth
                                               - count.implicitWidth - 8 - 5 * Theme.spacingM - collectAllWidth
            readonly property real collectAllWidth: Theme.iconM + Theme.spacingXS + 2 * Theme.spacingM
                                                    + collectMetrics.advanceWidth(collectAll.text)
            readonly property bool wide: pickerRoom >= pickerWidth(qsTr("Nach Datum"), qsTr("Nach Chat"))
            readonly property bool cramped: pickerRoom < pickerWidth(qsTr("Datum"), qsTr("Chat"))

            function pickerWidth(first: string, second: string): real {
                var widest = Math.max(pickerMetrics.advanceWidth(first), pickerMetrics.advanceWidth(second))
                return 2 * (widest + 2 * Theme.spacingM) + 4
            }

            Icon {
                name: "star.fill"
                color: Theme.accent
                size: Theme.iconL
            }
            Text {
                id: title
                text: qsTr("Favoriten")
                textFormat: Text.PlainText
                color: Theme.primaryText
                font: Theme.title
            }
            Text {
                id: count
                objectName: "favoritesCount"
                text: favourites.count
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font: Theme.title
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 8
            }
            SegmentedPicker {
                id: grouping
                objectName: "groupingPicker"
                readonly property var kinds: [FavoritesScreenModel.Date, FavoritesScreenModel.Chat]
                Accessible.name: qsTr("Gruppierung")
                model: header.wide ? [qsTr("Nach Datum"), qsTr("Nach Chat")] : [qsTr("Datum"), qsTr("Chat")]
                Layout.preferredWidth: header.wide ? header.pickerWidth(qsTr("Nach Datum"), qsTr("Nach Chat"))
                                                   : header.pickerWidth(qsTr("Datum"), qsTr("Chat"))
                // Gives way a little rather than push the header past the screen's edge.
                Layout.fillWidth: true
                Layout.maximumWidth: Layout.preferredWidth
                Layout.minimumWidth: 0
                currentIndex: kinds.indexOf(favourites.grouping)
                onActivated: (index) => { favourites.grouping = grouping.kinds[index] }
            }
            TextButton {
                id: collectAll
                objectName: "collectAllButton"
                text: qsTr("Alle sammeln")
                enabled: favourites.count > 0
                font: Theme.callout
                Layout.preferredWidth: header.cramped ? collectAll.leftPadding + Theme.iconM + collectAll.rightPadding : -1
                contentItem: Row {
                    spacing: Theme.spacingXS
                    opacity: collectAll.enabled ? 1 : Theme.disabledOpacity
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "tray.and.arrow.down"
                        color: Theme.primaryText
                        size: Theme.iconM
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !header.cramped
                        text: collectAll.text
                        textFormat: Text.PlainText
                        font: collectAll.font
                        color: Theme.primaryText
                    }
                }
                onClicked: favourites.collectAll()
                HoverToolTip { text: qsTr("Alle angezeigten Favoriten zur aktiven Sammlung hinzufügen") }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.border
            opacity: 0.6
        }

        Rectangle {
            objectName: "filterBanner"
            Layout.fillWidth: true
            visible: favourites.showBanner
            implicitHeight: bannerRow.implicitHeight + 2 * Theme.spacingS
            color: Theme.accentWash

            RowLayout {
                id: bannerRow
                anchors.fill: parent
                anchors.leftMargin: 20
                anchors.rightMargin: 20
                spacing: Theme.spacingS

                Icon {
                    name: "line.3.horizontal.decrease.circle"
                    color: Theme.accent
                    size: Theme.iconM
                }
                Text {
                    objectName: "filterDescription"
                    Layout.fillWidth: true
                    text: favourites.filterDescription
                    textFormat: Text.PlainText
                    color: Theme.secondaryText
                    font: Theme.callout
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                TextButton {
                    objectName: "clearFilterButton"
                    text: qsTr("Filter aufheben")
                    font: Theme.callout
                    topPadding: 2
                    bottomPadding: 2
                    onClicked: favourites.clearFilter()
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            FavoriteList {
                id: cards
                anchors.fill: parent
                visible: count > 0
                screen: favourites
            }

            Column {
                objectName: "emptyState"
                anchors.centerIn: parent
                width: Math.min(380, parent.width - 2 * Theme.spacingXL)
                visible: favourites.count === 0
                spacing: 10

                Icon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "star"
                    color: Theme.accent
                    opacity: 0.7
                    size: 2 * Theme.iconL
                }
                Text {
                    objectName: "emptyTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: favourites.emptyTitle
                    textFormat: Text.PlainText
                    color: Theme.primaryText
                    font: Theme.brandName
                }
                Text {
                    objectName: "emptyHint"
                    width: parent.width
                    visible: favourites.totalCount === 0
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: qsTr("Klicke im Chat unter einer Nachricht auf ☆, um sie hier zu sammeln.")
                    textFormat: Text.PlainText
                    color: Theme.secondaryText
                    font: Theme.body
                }
                TextButton {
                    objectName: "showAllButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: favourites.totalCount > 0
                    text: favourites.showAllTitle
                    onClicked: favourites.clearFilter()
                }
            }
        }
    }
}
