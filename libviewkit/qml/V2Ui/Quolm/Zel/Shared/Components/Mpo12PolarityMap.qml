import QtQuick 2.15
import Quolm.Zel.Framework.Components.Base 1.0
import "Js/Mpo.js" as Mpo

// The meter-side connector above, the source-side connector below, joined by the polarity's
// picture; the lower one shows the upper fibers in the order the polarity gives.
AbstractUiItem {
    id: root
    property string polarity: "A"
    property string meterModelPrefix: ""
    property string sourceModelPrefix: ""
    property var fibers: [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]
    property var worstLossModel: []
    property real lossLimit: Infinity
    readonly property var lowerFibers: Mpo.mappedFibers(polarity, fibers)
    width: upper.width
    height: upper.height + 40 + lower.height

    Mpo12FiberIndicator {
        id: upper
        label: "KEY " + root.meterModelPrefix
        fibers: root.fibers
        worstLossModel: root.worstLossModel
        lossLimit: root.lossLimit
    }
    Canvas {
        id: links
        anchors.top: upper.bottom
        width: upper.width
        height: 40
        onPaint: {
            var ctx = getContext("2d")
            ctx.clearRect(0, 0, width, height)
            ctx.strokeStyle = root.style.colorGreyMedium
            ctx.lineWidth = 1
            for (var i = 0; i < root.fibers.length; ++i) {
                var j = root.lowerFibers.indexOf(root.fibers[i])
                ctx.beginPath()
                ctx.moveTo(4 + i * 18 + 8, 0)
                ctx.lineTo(4 + j * 18 + 8, height)
                ctx.stroke()
            }
        }
        Text {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: root.polarity
            font.bold: true
            font.pixelSize: root.style.fontPixelSizeL
            color: root.style.primaryTextColor
        }
    }
    onLowerFibersChanged: links.requestPaint()
    Mpo12FiberIndicator {
        id: lower
        anchors.top: links.bottom
        label: "KEY " + root.sourceModelPrefix
        fibers: root.lowerFibers
        worstLossModel: root.worstLossModel
        lossLimit: root.lossLimit
    }
}
