import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Relikto

// The results before macOS 12: the same rows, a plainer footer, no sort picker and no
// search field; an empty search shows the green seal.
ColumnLayout {
    id: view
    objectName: "resultsView"
    property var viewModel
    readonly property bool hasRows: viewModel.results.count > 0
    spacing: 8

    CleaningFailuresView {
        Layout.fillWidth: true
        Layout.topMargin: 12
        viewModel: view.viewModel
    }
    ResultList {
        visible: view.hasRows
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.topMargin: 12
        viewModel: view.viewModel
    }
    ResultsFooter {
        visible: view.hasRows
        Layout.fillWidth: true
        Layout.margins: 12
        spacing: 8
        legacy: true
        viewModel: view.viewModel
    }
    Item {
        visible: !view.hasRows
        Layout.fillWidth: true
        Layout.fillHeight: true
        VsEmptyView {
            objectName: "noResults"
            anchors.centerIn: parent
            symbol: "checkmark.seal.fill"
            text: strings.text("NO_RESULTS")
            imageSize: 96
            color: VsColors.green
        }
    }
}
