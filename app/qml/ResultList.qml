import QtQuick
import QtQuick.Controls
import Relikto

// The scrolling list of result rows; rows are built as they scroll into view.
ListView {
    id: list
    objectName: "resultList"
    property var viewModel

    clip: true
    spacing: 12
    model: viewModel.results
    reuseItems: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

    delegate: ResultView {
        width: list.width - 14
        mainViewModel: list.viewModel
    }
}
