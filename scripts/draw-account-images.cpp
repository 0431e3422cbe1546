// Draws the login and register screens' field and QQ icons into bundle/images (at 2x). Run once
// after a change:
//   g++ -std=c++20 -fPIC scripts/draw-account-images.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw
//   QT_QPA_PLATFORM=offscreen /tmp/draw bundle/images
#include "draw-images.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Output folder that `draw` builds every path from. `main` sets it before the first `draw` call,
// so it must be assigned before any drawing starts.
QString out;

// Adds "@2x.png" to the name. Because that path does not end in ".jpg", `drawImage` writes a
// transparent PNG at its default scale of 2, so a 20 x 20 point icon becomes 40 x 40 pixels.
void draw(const QString &name, QSizeF size, const std::function<void(QPainter &)> &paint)
{
    drawing::drawImage(out + u'/' + name + u"@2x.png"_s, size, paint);
}

// The field icons: grey outlines, 20 x 20 points.
QPen iconPen()
{
    // The width is in points. The painter is scaled by 2, so strokes come out 3.2 pixels wide.
    QPen pen(QColor(0x9A, 0xA0, 0xA8), 1.6);
    // Round caps and joins soften line ends and corners, such as the keyhole stroke and the
    // envelope's V.
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

} // namespace

int main(int argc, char *argv[])
{
    // The application object has to exist before any painting; the offscreen platform in the run
    // command lets it start without a display.
    QGuiApplication app(argc, argv);
    // The first argument replaces the default folder, which is relative to the working directory.
    out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"bundle/images"_s;
    // Creates the folder and any missing parents, since a save into an absent folder fails.
    QDir().mkpath(out);

    draw(u"login_account"_s, {20, 20}, [](QPainter &p) {
        p.setPen(iconPen());
        p.setBrush(Qt::NoBrush);
        // Head: a circle of radius 3.8 around (10, 6.5), so it spans y 2.7 to 10.3.
        p.drawEllipse(QPointF(10, 6.5), 3.8, 3.8);
        QPainterPath body;
        body.moveTo(3, 18);
        // Both control points sit at y 12.5, so the shoulder arc peaks at y = (18 + 3·12.5 +
        // 3·12.5 + 18) / 8 ≈ 13.9, clear of the head's bottom at 10.3.
        body.cubicTo(3, 12.5, 17, 12.5, 17, 18);
        p.drawPath(body);
    });
    draw(u"login_password"_s, {20, 20}, [](QPainter &p) {
        p.setPen(iconPen());
        p.setBrush(Qt::NoBrush);
        // Lock body, 12 x 9 points, from y 9 down to 18.
        p.drawRoundedRect(QRectF(4, 9, 12, 9), 1.5, 1.5);
        QPainterPath shackle;
        shackle.moveTo(6.5, 9);
        shackle.lineTo(6.5, 6);
        // Starts at the rectangle's left point (6.5, 6), where the previous line ended, and sweeps
        // −180°, over the top at y 2.5 to (13.5, 6).
        shackle.arcTo(QRectF(6.5, 2.5, 7, 7), 180, -180);
        shackle.lineTo(13.5, 9);
        p.drawPath(shackle);
        // Keyhole: a short vertical stroke centred in the body.
        p.drawLine(QPointF(10, 12.5), QPointF(10, 14.5));
    });
    draw(u"login_email"_s, {20, 20}, [](QPainter &p) {
        p.setPen(iconPen());
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2.5, 4.5, 15, 11), 1.5, 1.5);
        // The flap's V runs from near the envelope's top corners down to (10, 11).
        p.drawPolyline(QPolygonF({QPointF(3, 5.5), QPointF(10, 11), QPointF(17, 5.5)}));
    });
    draw(u"login_nickname"_s, {20, 20}, [](QPainter &p) {
        p.setPen(iconPen());
        p.setBrush(Qt::NoBrush);
        // A card with a portrait circle on the left and two text lines on the right.
        p.drawRoundedRect(QRectF(2.5, 4, 15, 12), 2, 2);
        p.drawEllipse(QPointF(7.2, 9), 1.8, 1.8);
        p.drawLine(QPointF(4.8, 13.2), QPointF(9.6, 13.2));
        p.drawLine(QPointF(11.5, 8), QPointF(15, 8));
        p.drawLine(QPointF(11.5, 11.5), QPointF(15, 11.5));
    });
    // A white penguin for the blue QQ button, 22 x 22 points.
    draw(u"login_qq"_s, {22, 22}, [](QPainter &p) {
        // A filled shape with no outline.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        QPainterPath body;
        // The outline is traced from the top of the head and is mirror-symmetric about x = 11; for
        // example (5.6, 9.5) pairs with (16.4, 9.5).
        body.moveTo(11, 2);
        body.cubicTo(6.2, 2, 5.6, 6.5, 5.6, 9.5);
        body.cubicTo(4, 11.5, 3, 14, 3.8, 16.2);
        body.cubicTo(4.6, 16.6, 5.5, 15.4, 6, 14.6);
        body.cubicTo(6.4, 16.4, 7.4, 17.6, 8.2, 18.2);
        body.cubicTo(6.6, 18.6, 6.4, 20, 8.4, 20);
        body.lineTo(13.6, 20);
        body.cubicTo(15.6, 20, 15.4, 18.6, 13.8, 18.2);
        body.cubicTo(14.6, 17.6, 15.6, 16.4, 16, 14.6);
        body.cubicTo(16.5, 15.4, 17.4, 16.6, 18.2, 16.2);
        body.cubicTo(19, 14, 18, 11.5, 16.4, 9.5);
        body.cubicTo(16.4, 6.5, 15.8, 2, 11, 2);
        p.drawPath(body);
        // Eyes and beak are filled over the white body, so they must come after `drawPath`.
        p.setBrush(QColor(0x12, 0xB7, 0xF5));
        p.drawEllipse(QPointF(9.2, 7.2), 0.9, 1.3);
        p.drawEllipse(QPointF(12.8, 7.2), 0.9, 1.3);
        p.setBrush(QColor(0xFF, 0xC8, 0x2E));
        p.drawEllipse(QPointF(11, 9.8), 2.2, 1.0);
    });
    return 0;
}
