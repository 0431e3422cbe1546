// Draws the shell's bar and get-coins images into bundle/images (at 2x and 1x). Run once after a change:
//   g++ -std=c++20 -fPIC scripts/draw-shell-images.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw
//   QT_QPA_PLATFORM=offscreen /tmp/draw bundle/images
#include "draw-images.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

QString out;

// size in points, saved at 2x as "<name>@2x.png" and at 1x as "<name>.png": the shell shows these
// at start-up, where decoding and shrinking a 2x image on a 1x screen is time lost.
void draw(const QString &name, QSizeF size, const std::function<void(QPainter &)> &paint)
{
    // The same paint callback runs once for each file, so it must draw in points and keep no state
    // between the two calls.
    drawing::drawImage(out + u'/' + name + u"@2x.png"_s, size, paint);
    drawing::drawImage(out + u'/' + name + u".png"_s, size, paint, 1);
}

// Round caps and joins give the stroked icons rounded line ends and corners.
QPen whitePen(double width)
{
    QPen pen(Qt::white, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}


// Draws a pill filling r. The corner radius is half the height, so both ends are semicircles: a
// 36-point bar gets radius 18.
void bar(QPainter &p, const QRectF &r)
{
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, QColor(0xFF, 0x8A, 0x3D));
    fill.setColorAt(1, QColor(0xE8, 0x4A, 0x27));
    // The white outline is slightly translucent (alpha 200 of 255).
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
    p.setBrush(fill);
    // The inset of 0.75 is half the 1.5 pen width. It keeps the whole stroke inside r, so nothing
    // is clipped when r is the full image, as it is for get_coin_bar.
    p.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), r.height() / 2, r.height() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    // The QGuiApplication must exist before fonts and text can be drawn; the offscreen platform in
    // the header lets this run without a display.
    QGuiApplication app(argc, argv);
    // The default is relative to the working directory, so run it from the repository root or pass
    // the folder.
    out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"bundle/images"_s;
    // Creates any missing parent folders; the result is not checked, and a failed write shows only
    // in the missing files.
    QDir().mkpath(out);

    draw(u"back"_s, {24, 24}, [](QPainter &p) {
        p.setPen(whitePen(2.6));
        p.drawPolyline(QPolygonF({QPointF(15, 4), QPointF(7, 12), QPointF(15, 20)}));
    });
    draw(u"moreBtn"_s, {24, 24}, [](QPainter &p) {
        p.setPen(whitePen(2.4));
        for (double y : {6.0, 12.0, 18.0})
            p.drawLine(QPointF(3, y), QPointF(21, y));
    });
    draw(u"history"_s, {24, 24}, [](QPainter &p) {
        p.setPen(whitePen(2.2));
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawPolyline(QPolygonF({QPointF(12, 6.5), QPointF(12, 12), QPointF(16, 14.5)}));
    });
    draw(u"remove"_s, {24, 24}, [](QPainter &p) {
        p.setPen(whitePen(2.0));
        p.drawLine(QPointF(4, 6), QPointF(20, 6));
        p.drawLine(QPointF(9.5, 6), QPointF(10, 3.5));
        p.drawLine(QPointF(10, 3.5), QPointF(14, 3.5));
        p.drawLine(QPointF(14, 3.5), QPointF(14.5, 6));
        QPainterPath can;
        can.moveTo(6, 6);
        can.lineTo(7.3, 20.5);
        can.lineTo(16.7, 20.5);
        can.lineTo(18, 6);
        p.drawPath(can);
        p.drawLine(QPointF(10, 10), QPointF(10.3, 17));
        p.drawLine(QPointF(14, 10), QPointF(13.7, 17));
    });
    draw(u"search"_s, {24, 24}, [](QPainter &p) {
        p.setPen(whitePen(2.4));
        p.drawEllipse(QPointF(10.5, 10.5), 6.5, 6.5);
        p.drawLine(QPointF(15.5, 15.5), QPointF(20.5, 20.5));
    });
    draw(u"user_kavel_coin"_s, {24, 24}, [](QPainter &p) { drawing::coin(p, QRectF(1, 1, 22, 22)); });
    // Only counts 2 to 8 get a badge image (update_count_2 … update_count_8); there is none for 1
    // or above 8.
    for (int n = 2; n <= 8; ++n) {
        draw(u"update_count_%1"_s.arg(n), {13, 13}, [n](QPainter &p) {
            p.setPen(QPen(Qt::white, 1));
            p.setBrush(QColor(0xF0, 0x2D, 0x2D));
            // The circle is inset by half a point so the 1-wide white outline fits inside the
            // 13×13 image.
            p.drawEllipse(QRectF(0.5, 0.5, 12, 12));
            QFont font(u"DejaVu Sans"_s);
            font.setBold(true);
            font.setPixelSize(9);
            p.setFont(font);
            p.setPen(Qt::white);
            // The text box is 13.5 tall, half a point more than the image, which moves the centred
            // digit down by a quarter point.
            p.drawText(QRectF(0, 0, 13, 13.5), Qt::AlignCenter, QString::number(n));
        });
    }
    draw(u"navBarLogo"_s, {176, 44}, [](QPainter &p) {
        // A play badge and the brand name.
        QPainterPath badge;
        badge.addRoundedRect(QRectF(4, 8, 36, 28), 7, 7);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF5, 0xA6, 0x23));
        p.drawPath(badge);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(17, 14), QPointF(29, 22), QPointF(17, 30)}));
        QFont font(u"DejaVu Sans"_s);
        font.setBold(true);
        font.setPixelSize(25);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(48, 0, 128, 44), Qt::AlignLeft | Qt::AlignVCenter, u"KAVEL"_s);
    });
    draw(u"get_coin_coin"_s, {44, 44}, [](QPainter &p) { drawing::coin(p, QRectF(1, 1, 42, 42)); });
    draw(u"get_coin_bar"_s, {95, 36}, [](QPainter &p) { bar(p, QRectF(0, 0, 95, 36)); });
    // The bar is shifted to x 26 and ends at 121 inside the 122 width. The coin is drawn after it,
    // so the coin covers the bar's left end.
    draw(u"get_coin_button"_s, {122, 52}, [](QPainter &p) {
        bar(p, QRectF(26, 11, 95, 36));
        drawing::coin(p, QRectF(3, 8, 42, 42));
    });
    return 0;
}
