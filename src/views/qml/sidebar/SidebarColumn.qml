import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brinquell

// The sidebar column of the main window. It holds the sidebar screen; until that screen is
// plugged in (`content`), it shows the brand header and the library's loading progress.
Rectangle {
    id: column
    property Component content: null

    color: Theme.sidebar

    Loader {
        anchors.fill: parent
        sourceComponent: column.content !== null ? column.content : placeholder
    }

    Component {
        id: placeholder
        ColumnLayout {
            spacing: 10
            RowLayout {
                Layout.topMargin: 14
                Layout.leftMargin: 14
                spacing: 8
                BrinquellMark {
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                }
                Text {
                    text: "Brinquell"
                    color: Theme.accent
                    font: Theme.brand("Sora", 15, Font.DemiBold)
                }
            }
            ColumnLayout {
                Layout.leftMargin: 14
                Layout.rightMargin: 14
                Layout.fillWidth: true
                visible: LibraryStore.isLoading
                spacing: 6
                ProgressBar {
                    Layout.fillWidth: true
                    indeterminate: true
                }
                Text {
                    Layout.fillWidth: true
                    text: LibraryStore.loadingStatus
                    color: Theme.secondaryText
                    font: Theme.system(11)
                    elide: Text.ElideRight
                }
            }
            Item { Layout.fillHeight: true }
        }
    }
}
