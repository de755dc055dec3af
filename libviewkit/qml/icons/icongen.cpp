// Draws the framework's icons: one PNG per name and colour folder, simple shapes chosen by the
// name, and a resource file that lists them under /ICONS/icons/icons-<colour>/.
#include "toolusage.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextStream>

#include <cmath>
#include <cstdio>

namespace {

struct Folder {
    const char *name;
    QRgb rgb;
};

const Folder folders[] = {
    {"black", 0x000000},        {"blue-light", 0x9fc9eb},   {"blue-medium", 0x1576c9},
    {"green-medium", 0x2cb34a}, {"grey-dark", 0x4d4d4d},    {"grey-light", 0xb3b3b3},
    {"grey-medium", 0x808080},  {"grey-super-dark", 0x202020}, {"purple-medium", 0x500778},
    {"red-medium", 0xd50032},   {"white", 0xffffff},        {"yellow-medium", 0xffc72c},
};

const char *const names[] = {
    "icon_ac-adaptor_7x15", "icon_add_24x24", "icon_auto-off_13x13", "icon_backspace_23x23",
    "icon_bluetooth-connected_12x14", "icon_bluetooth_12x14", "icon_caret-right_36x36",
    "icon_checkbox-off_36x36", "icon_checkbox-on_36x36", "icon_checkmark_24x24", "icon_circle_26x26",
    "icon_configuration_15x15", "icon_cursor-left_23x23", "icon_cursor-right_23x23", "icon_edit_36x36",
    "icon_enter_23x23", "icon_fail_16x16", "icon_folder_15x15", "icon_item-down_36x36",
    "icon_item-right_36x36", "icon_laser-alert_15x15", "icon_more_24x24", "icon_move-to-bottom_24x24",
    "icon_move-to-top_24x24", "icon_pass_16x16", "icon_projects_24x24", "icon_radio-off_36x36",
    "icon_radio-on_36x36", "icon_remove_24x24", "icon_sequence-current_13x13",
    "icon_sequence-done-error_13x13", "icon_sequence-done-ok_13x13", "icon_sequence-undone_5x5",
    "icon_shift-engaged_23x23", "icon_shift-locked_23x23", "icon_shift_23x23", "icon_space_61x23",
    "icon_step-sequence-done-warning_13x13", "icon_switch-off_36x36", "icon_switch-on_36x36",
    "icon_usb-stick-not-attached_9x15", "icon_usb-stick_9x15", "icon_wifi_52x52", "icon_wifi-1_15x15",
    "icon_wifi-2_15x15", "icon_wifi-3_15x15", "icon_wifi-4_15x15", "icon_wifi-adhoc_15x15", "icon_wifi-alert_15x15",
    "icon_wifi-ap_15x15", "icon_wifi-not-connected_15x15", "pic_menu-drawer_80x14",
};

void draw(QPainter &p, const QString &shape, const QRectF &r, const QColor &c)
{
    const qreal w = r.width(), h = r.height(), s = qMin(w, h);
    const QPointF m = r.center();
    QPen pen(c, qMax<qreal>(1.0, s / 10.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF sq(m.x() - s / 2 + 1, m.y() - s / 2 + 1, s - 2, s - 2);
    auto line = [&](qreal x1, qreal y1, qreal x2, qreal y2) {
        p.drawLine(QPointF(r.left() + x1 * w, r.top() + y1 * h), QPointF(r.left() + x2 * w, r.top() + y2 * h));
    };
    if (shape == "add") {
        line(0.5, 0.2, 0.5, 0.8);
        line(0.2, 0.5, 0.8, 0.5);
    } else if (shape == "remove") {
        line(0.2, 0.5, 0.8, 0.5);
    } else if (shape == "fail") {
        line(0.25, 0.25, 0.75, 0.75);
        line(0.75, 0.25, 0.25, 0.75);
    } else if (shape == "checkmark" || shape == "pass") {
        line(0.2, 0.55, 0.42, 0.75);
        line(0.42, 0.75, 0.8, 0.28);
    } else if (shape == "item-right" || shape == "caret-right" || shape == "cursor-right") {
        line(0.4, 0.3, 0.6, 0.5);
        line(0.6, 0.5, 0.4, 0.7);
    } else if (shape == "cursor-left") {
        line(0.6, 0.3, 0.4, 0.5);
        line(0.4, 0.5, 0.6, 0.7);
    } else if (shape == "item-down") {
        line(0.3, 0.4, 0.5, 0.6);
        line(0.5, 0.6, 0.7, 0.4);
    } else if (shape == "move-to-top") {
        line(0.25, 0.25, 0.75, 0.25);
        line(0.5, 0.3, 0.5, 0.8);
        line(0.3, 0.5, 0.5, 0.3);
        line(0.7, 0.5, 0.5, 0.3);
    } else if (shape == "move-to-bottom") {
        line(0.25, 0.75, 0.75, 0.75);
        line(0.5, 0.2, 0.5, 0.7);
        line(0.3, 0.5, 0.5, 0.7);
        line(0.7, 0.5, 0.5, 0.7);
    } else if (shape == "edit") {
        line(0.3, 0.7, 0.7, 0.3);
        line(0.25, 0.75, 0.32, 0.68);
    } else if (shape == "checkbox-off" || shape == "checkbox-on") {
        p.drawRect(QRectF(m.x() - s * 0.3, m.y() - s * 0.3, s * 0.6, s * 0.6));
        if (shape == "checkbox-on") {
            line(0.35, 0.5, 0.45, 0.6);
            line(0.45, 0.6, 0.65, 0.38);
        }
    } else if (shape == "radio-off" || shape == "radio-on") {
        p.drawEllipse(m, s * 0.3, s * 0.3);
        if (shape == "radio-on") {
            p.setBrush(c);
            p.drawEllipse(m, s * 0.15, s * 0.15);
        }
    } else if (shape == "switch-off" || shape == "switch-on") {
        const QRectF track(m.x() - s * 0.35, m.y() - s * 0.17, s * 0.7, s * 0.34);
        p.drawRoundedRect(track, s * 0.17, s * 0.17);
        p.setBrush(c);
        const qreal knobX = shape == "switch-on" ? track.right() - s * 0.17 : track.left() + s * 0.17;
        p.drawEllipse(QPointF(knobX, m.y()), s * 0.12, s * 0.12);
    } else if (shape == "more") {
        p.setBrush(c);
        for (qreal x : {0.25, 0.5, 0.75})
            p.drawEllipse(QPointF(r.left() + x * w, m.y()), s * 0.07, s * 0.07);
    } else if (shape == "circle" || shape == "sequence-undone" || shape == "sequence-current") {
        if (shape != "sequence-current")
            p.setBrush(c);
        p.drawEllipse(sq.adjusted(pen.widthF() / 2, pen.widthF() / 2, -pen.widthF() / 2, -pen.widthF() / 2));
    } else if (shape.startsWith("sequence-done") || shape == "step-sequence-done-warning") {
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        p.drawEllipse(sq);
    } else if (shape.startsWith("shift")) {
        QPainterPath arrow;
        arrow.moveTo(r.left() + 0.5 * w, r.top() + 0.2 * h);
        arrow.lineTo(r.left() + 0.8 * w, r.top() + 0.55 * h);
        arrow.lineTo(r.left() + 0.62 * w, r.top() + 0.55 * h);
        arrow.lineTo(r.left() + 0.62 * w, r.top() + 0.8 * h);
        arrow.lineTo(r.left() + 0.38 * w, r.top() + 0.8 * h);
        arrow.lineTo(r.left() + 0.38 * w, r.top() + 0.55 * h);
        arrow.lineTo(r.left() + 0.2 * w, r.top() + 0.55 * h);
        arrow.closeSubpath();
        if (shape != "shift")
            p.setBrush(c);
        p.drawPath(arrow);
        if (shape == "shift-locked")
            line(0.3, 0.9, 0.7, 0.9);
    } else if (shape == "backspace") {
        line(0.2, 0.5, 0.8, 0.5);
        line(0.2, 0.5, 0.4, 0.3);
        line(0.2, 0.5, 0.4, 0.7);
    } else if (shape == "enter") {
        line(0.75, 0.25, 0.75, 0.6);
        line(0.75, 0.6, 0.25, 0.6);
        line(0.25, 0.6, 0.4, 0.45);
        line(0.25, 0.6, 0.4, 0.75);
    } else if (shape == "space") {
        line(0.15, 0.5, 0.15, 0.75);
        line(0.15, 0.75, 0.85, 0.75);
        line(0.85, 0.75, 0.85, 0.5);
    } else if (shape == "menu-drawer") {
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(r.left() + w * 0.3, m.y() - 2, w * 0.4, 4), 2, 2);
    } else if (shape == "folder" || shape == "projects") {
        p.drawRect(QRectF(r.left() + w * 0.15, r.top() + h * 0.3, w * 0.7, h * 0.5));
        line(0.15, 0.3, 0.4, 0.3);
        line(0.15, 0.3, 0.15, 0.2);
        line(0.15, 0.2, 0.4, 0.2);
    } else if (shape.startsWith("usb-stick")) {
        p.drawRect(QRectF(r.left() + w * 0.2, r.top() + h * 0.3, w * 0.6, h * 0.65));
        p.drawRect(QRectF(r.left() + w * 0.35, r.top() + h * 0.05, w * 0.3, h * 0.25));
        if (shape == "usb-stick-not-attached")
            line(0.0, 1.0, 1.0, 0.0);
    } else if (shape == "laser-alert") {
        QPainterPath tri;
        tri.moveTo(m.x(), r.top() + 1);
        tri.lineTo(r.right() - 1, r.bottom() - 1);
        tri.lineTo(r.left() + 1, r.bottom() - 1);
        tri.closeSubpath();
        p.drawPath(tri);
        line(0.5, 0.4, 0.5, 0.65);
    } else if (shape.startsWith("bluetooth")) {
        line(0.3, 0.3, 0.7, 0.7);
        line(0.7, 0.7, 0.5, 0.9);
        line(0.5, 0.9, 0.5, 0.1);
        line(0.5, 0.1, 0.7, 0.3);
        line(0.7, 0.3, 0.3, 0.7);
    } else if (shape.startsWith("wifi")) {
        // Arcs over a dot: the strength steps draw one to four arcs, the other symbols mark the dot.
        const int arcs = shape.size() == 6 && shape.at(5).isDigit() ? shape.at(5).digitValue() : 3;
        p.setBrush(c);
        p.drawEllipse(QPointF(m.x(), r.top() + h * 0.8), s * 0.06, s * 0.06);
        p.setBrush(Qt::NoBrush);
        for (int i = 1; i <= arcs; ++i) {
            const qreal k = 0.16 * i;
            p.drawArc(QRectF(m.x() - s * k, r.top() + h * 0.8 - s * k, 2 * s * k, 2 * s * k), 45 * 16, 90 * 16);
        }
        if (shape == "wifi-not-connected" || shape == "wifi-alert")
            line(0.15, 0.15, 0.85, 0.85);
        if (shape == "wifi-ap" || shape == "wifi-adhoc")
            p.drawRect(QRectF(r.left() + 1, r.top() + 1, w - 2, h - 2));
    } else if (shape == "ac-adaptor") {
        line(0.5, 0.05, 0.5, 0.4);
        p.drawRect(QRectF(r.left() + 1, r.top() + h * 0.4, w - 2, h * 0.35));
        line(0.5, 0.75, 0.5, 0.95);
    } else if (shape == "play") {
        QPainterPath tri;
        tri.moveTo(r.left() + w * 0.3, r.top() + h * 0.2);
        tri.lineTo(r.left() + w * 0.8, m.y());
        tri.lineTo(r.left() + w * 0.3, r.top() + h * 0.8);
        tri.closeSubpath();
        p.setBrush(c);
        p.drawPath(tri);
    } else if (shape == "caret-down" || shape == "caret-up") {
        const qreal tip = shape == "caret-down" ? 0.6 : 0.4, base = shape == "caret-down" ? 0.4 : 0.6;
        line(0.35, base, 0.5, tip);
        line(0.5, tip, 0.65, base);
    } else if (shape == "in-progress") {
        p.drawEllipse(sq);
        line(0.5, 0.5, 0.5, 0.2);
    } else if (shape == "untested") {
        p.drawEllipse(sq.adjusted(s * 0.1, s * 0.1, -s * 0.1, -s * 0.1));
    } else if (shape == "auto-off" || shape == "configuration") {
        p.drawEllipse(sq.adjusted(s * 0.15, s * 0.15, -s * 0.15, -s * 0.15));
        line(0.5, 0.5, 0.5, 0.25);
        line(0.5, 0.5, 0.7, 0.5);
    } else if (shape == "display-brightness" || shape == "brightness-low" || shape == "brightness-high") {
        // A sun: a disc with rays; the low step has short rays and a minus, the high one long
        // rays and a plus, so the two buttons differ.
        const qreal core = shape == "display-brightness" ? 0.16 : 0.12;
        const qreal ray = shape == "brightness-low" ? 0.26 : 0.4;
        const QPointF c0 = shape == "display-brightness" ? m : QPointF(r.left() + w * 0.4, m.y());
        p.drawEllipse(c0, s * core, s * core);
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * M_PI / 4;
            const qreal inner = core + 0.06;
            p.drawLine(c0 + QPointF(std::cos(a) * s * inner, std::sin(a) * s * inner),
                       c0 + QPointF(std::cos(a) * s * (shape == "display-brightness" ? 0.42 : ray),
                                    std::sin(a) * s * (shape == "display-brightness" ? 0.42 : ray)));
        }
        if (shape == "brightness-low") {
            line(0.72, 0.8, 0.95, 0.8);
        } else if (shape == "brightness-high") {
            line(0.72, 0.8, 0.95, 0.8);
            line(0.835, 0.68, 0.835, 0.92);
        }
    } else if (shape == "help") {
        // A question mark in a ring.
        p.drawEllipse(sq.adjusted(s * 0.05, s * 0.05, -s * 0.05, -s * 0.05));
        QPainterPath q;
        q.moveTo(r.left() + w * 0.36, r.top() + h * 0.38);
        q.cubicTo(r.left() + w * 0.36, r.top() + h * 0.2, r.left() + w * 0.66, r.top() + h * 0.2,
                  r.left() + w * 0.64, r.top() + h * 0.38);
        q.cubicTo(r.left() + w * 0.62, r.top() + h * 0.5, r.left() + w * 0.5, r.top() + h * 0.5,
                  r.left() + w * 0.5, r.top() + h * 0.62);
        p.drawPath(q);
        p.setBrush(c);
        p.drawEllipse(QPointF(m.x(), r.top() + h * 0.75), s * 0.04, s * 0.04);
    } else if (shape == "device-settings" || shape == "more-settings") {
        // A cog; more settings adds three dots beside it.
        const QPointF c0 = shape == "more-settings" ? QPointF(r.left() + w * 0.4, m.y()) : m;
        const qreal outer = shape == "more-settings" ? 0.3 : 0.4;
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * M_PI / 4;
            p.drawLine(c0 + QPointF(std::cos(a) * s * outer * 0.6, std::sin(a) * s * outer * 0.6),
                       c0 + QPointF(std::cos(a) * s * outer, std::sin(a) * s * outer));
        }
        p.drawEllipse(c0, s * outer * 0.65, s * outer * 0.65);
        p.drawEllipse(c0, s * outer * 0.25, s * outer * 0.25);
        if (shape == "more-settings") {
            p.setBrush(c);
            for (qreal y : {0.3, 0.5, 0.7})
                p.drawEllipse(QPointF(r.left() + w * 0.85, r.top() + y * h), s * 0.05, s * 0.05);
        }
    } else if (shape == "data-storage") {
        // A stack of three discs.
        for (int i = 0; i < 3; ++i) {
            const qreal top = 0.2 + 0.2 * i;
            p.drawEllipse(QRectF(r.left() + w * 0.2, r.top() + h * top, w * 0.6, h * 0.16));
        }
        line(0.2, 0.28, 0.2, 0.68);
        line(0.8, 0.28, 0.8, 0.68);
    } else if (shape == "test-apps") {
        // Four tiles.
        for (qreal x : {0.18, 0.54})
            for (qreal y : {0.18, 0.54})
                p.drawRoundedRect(QRectF(r.left() + x * w, r.top() + y * h, w * 0.28, h * 0.28), s * 0.04, s * 0.04);
    } else if (shape == "workflow") {
        // Three steps joined by lines.
        p.setBrush(c);
        for (qreal x : {0.2, 0.5, 0.8})
            p.drawEllipse(QPointF(r.left() + x * w, m.y()), s * 0.08, s * 0.08);
        line(0.2, 0.5, 0.8, 0.5);
    } else if (shape == "job-management" || shape == "test-profiles") {
        // A clipboard with lines; test profiles tick the first line.
        p.drawRect(QRectF(r.left() + w * 0.22, r.top() + h * 0.15, w * 0.56, h * 0.75));
        line(0.4, 0.12, 0.6, 0.12);
        for (qreal y : {0.38, 0.55, 0.72})
            line(0.35, y, 0.68, y);
        if (shape == "test-profiles")
            line(0.28, 0.38, 0.32, 0.42);
    } else if (shape == "labels") {
        // A tag.
        QPainterPath tag;
        tag.moveTo(r.left() + w * 0.15, r.top() + h * 0.3);
        tag.lineTo(r.left() + w * 0.65, r.top() + h * 0.3);
        tag.lineTo(r.left() + w * 0.88, m.y());
        tag.lineTo(r.left() + w * 0.65, r.top() + h * 0.7);
        tag.lineTo(r.left() + w * 0.15, r.top() + h * 0.7);
        tag.closeSubpath();
        p.drawPath(tag);
        p.drawEllipse(QPointF(r.left() + w * 0.64, m.y()), s * 0.05, s * 0.05);
    } else if (shape == "display-off") {
        p.drawRect(QRectF(r.left() + w * 0.15, r.top() + h * 0.2, w * 0.7, h * 0.5));
        line(0.4, 0.82, 0.6, 0.82);
        line(0.1, 0.9, 0.9, 0.1);
    } else if (shape == "language") {
        // A globe.
        p.drawEllipse(sq.adjusted(s * 0.1, s * 0.1, -s * 0.1, -s * 0.1));
        p.drawEllipse(QPointF(m), s * 0.15, s * 0.4);
        line(0.1, 0.5, 0.9, 0.5);
    } else if (shape == "date-time") {
        // A clock face.
        p.drawEllipse(sq.adjusted(s * 0.1, s * 0.1, -s * 0.1, -s * 0.1));
        line(0.5, 0.5, 0.5, 0.25);
        line(0.5, 0.5, 0.68, 0.6);
    } else if (shape == "ethernet") {
        // A network socket.
        p.drawRect(QRectF(r.left() + w * 0.2, r.top() + h * 0.3, w * 0.6, h * 0.45));
        p.drawRect(QRectF(r.left() + w * 0.38, r.top() + h * 0.75, w * 0.24, h * 0.1));
        for (qreal x : {0.32, 0.44, 0.56, 0.68})
            line(x, 0.38, x, 0.5);
    } else if (shape == "touchscreen-calibration") {
        // Cross hairs.
        p.drawEllipse(m, s * 0.22, s * 0.22);
        line(0.5, 0.1, 0.5, 0.9);
        line(0.1, 0.5, 0.9, 0.5);
    } else if (shape == "factory-reset") {
        // A circular arrow.
        p.drawArc(sq.adjusted(s * 0.15, s * 0.15, -s * 0.15, -s * 0.15), 90 * 16, 280 * 16);
        line(0.5, 0.15, 0.64, 0.08);
        line(0.5, 0.15, 0.62, 0.26);
    } else if (shape == "activate") {
        // A power switch.
        p.drawArc(sq.adjusted(s * 0.15, s * 0.15, -s * 0.15, -s * 0.15), 120 * 16, 300 * 16);
        line(0.5, 0.1, 0.5, 0.5);
    } else if (shape == "copy") {
        // Two sheets.
        p.drawRect(QRectF(r.left() + w * 0.18, r.top() + h * 0.18, w * 0.45, h * 0.5));
        p.drawRect(QRectF(r.left() + w * 0.37, r.top() + h * 0.35, w * 0.45, h * 0.5));
    } else if (shape == "polarity") {
        // Fibers crossing between two connectors.
        line(0.15, 0.2, 0.85, 0.2);
        line(0.15, 0.8, 0.85, 0.8);
        line(0.3, 0.2, 0.7, 0.8);
        line(0.7, 0.2, 0.3, 0.8);
    } else if (shape == "loss") {
        // A falling level.
        line(0.1, 0.3, 0.45, 0.3);
        line(0.45, 0.3, 0.55, 0.7);
        line(0.55, 0.7, 0.9, 0.7);
    } else if (shape == "info") {
        p.drawEllipse(sq);
        line(0.5, 0.45, 0.5, 0.75);
        line(0.5, 0.28, 0.5, 0.3);
    } else if (shape == "auto-test") {
        // Start: a triangle in a ring.
        p.drawEllipse(sq);
        QPainterPath triangle;
        triangle.moveTo(r.left() + w * 0.4, r.top() + h * 0.3);
        triangle.lineTo(r.left() + w * 0.7, r.top() + h * 0.5);
        triangle.lineTo(r.left() + w * 0.4, r.top() + h * 0.7);
        triangle.closeSubpath();
        p.setBrush(c);
        p.drawPath(triangle);
    } else if (shape == "set-reference") {
        // A cord between two plugs.
        p.drawRect(QRectF(r.left() + w * 0.08, r.top() + h * 0.38, w * 0.18, h * 0.24));
        p.drawRect(QRectF(r.left() + w * 0.74, r.top() + h * 0.38, w * 0.18, h * 0.24));
        line(0.26, 0.5, 0.74, 0.5);
    } else if (shape == "view") {
        // An eye.
        QPainterPath eye;
        eye.moveTo(r.left() + w * 0.1, m.y());
        eye.quadTo(m.x(), r.top() + h * 0.1, r.right() - w * 0.1, m.y());
        eye.quadTo(m.x(), r.bottom() - h * 0.1, r.left() + w * 0.1, m.y());
        p.drawPath(eye);
        p.drawEllipse(m, s * 0.12, s * 0.12);
    } else if (shape.endsWith(QLatin1String("-app"))) {
        // An application tile: a rounded square with bars whose heights follow the name, so
        // that the tiles of different applications differ.
        p.drawRoundedRect(sq.adjusted(s * 0.05, s * 0.05, -s * 0.05, -s * 0.05), s * 0.15, s * 0.15);
        const uint seed = qHash(shape);
        for (int i = 0; i < 4; ++i) {
            const qreal top = 0.3 + 0.1 * ((seed >> (3 * i)) % 5);
            line(0.3 + 0.13 * i, 0.75, 0.3 + 0.13 * i, top);
        }
    } else {
        p.drawEllipse(sq);
    }
}

QImage drawIcon(const QString &name, const QColor &colour)
{
    // "<kind>_<shape>_<w>x<h>"
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^(icon|pic)_(.+)_(\\d+)x(\\d+)$")).match(name);
    const int w = match.captured(3).toInt();
    const int h = match.captured(4).toInt();
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, match.captured(2), QRectF(0, 0, w, h), colour);
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    if (const int end = ToolUsage::check(argc, argv, "usage: viewkit_icongen <output folder> [<name list> <resource file name>]\nDraws the framework's icons into the folder (those of the name list, listed in the resource file).\n"); end != ToolUsage::GoOn)
        return end;
    // With a name list (one icon name a line) it draws those of its names that the framework
    // does not draw itself, for a program's own resource file.
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: %s <output folder> [<name list> <resource file name>]\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QStringList iconNames;
    for (const char *name : names)
        iconNames << QLatin1String(name);
    QString qrcName = QStringLiteral("viewkit_icons.qrc");
    if (argc == 4) {
        QFile listFile(QString::fromLocal8Bit(argv[2]));
        if (!listFile.open(QIODevice::ReadOnly | QIODevice::Text))
            return 1;
        const QStringList framework = iconNames;
        iconNames.clear();
        static const QRegularExpression valid(QStringLiteral("^(icon|pic)_[a-z0-9-]+_\\d+x\\d+$"));
        for (const QByteArray &raw : listFile.readAll().split('\n')) {
            const QString name = QString::fromUtf8(raw).trimmed();
            if (valid.match(name).hasMatch() && !framework.contains(name) && !iconNames.contains(name))
                iconNames << name;
        }
        qrcName = QString::fromLocal8Bit(argv[3]);
    }
    QString qrc;
    QTextStream list(&qrc);
    list << "<RCC>\n  <qresource prefix=\"/ICONS/icons\">\n";
    for (const Folder &folder : folders) {
        const QString sub = QStringLiteral("icons-") + QLatin1String(folder.name);
        if (!QDir().mkpath(out + QLatin1Char('/') + sub))
            return 1;
        for (const QString &name : qAsConst(iconNames)) {
            const QString file = sub + QLatin1Char('/') + name + QStringLiteral(".png");
            if (!drawIcon(name, QColor(folder.rgb)).save(out + QLatin1Char('/') + file))
                return 1;
            list << "    <file>" << file << "</file>\n";
        }
    }
    list << "  </qresource>\n</RCC>\n";
    list.flush();
    QFile file(out + QLatin1Char('/') + qrcName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    file.write(qrc.toUtf8());
    return 0;
}
