// Draws the player's control images into bundle/images (at 2x). Run once after a change:
//   g++ -std=c++20 -fPIC scripts/draw-player-images.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw
//   QT_QPA_PLATFORM=offscreen /tmp/draw bundle/images
#include "draw-images.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Output folder, set in `main` before any `draw` call.
QString out;

// The file name already carries "@2x.png"; `drawImage`'s default scale of 2 matches it.
void draw(const QString &fileName, QSizeF size, const std::function<void(QPainter &)> &paint)
{
    drawing::drawImage(out + u'/' + fileName, size, paint);
}

// The width is in points and doubles in pixels.
QPen whitePen(double width)
{
    QPen pen(Qt::white, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Four corner brackets; inward when shrinking.
void corners(QPainter &p, bool inward)
{
    p.setPen(whitePen(2));
    // `a` is the bracket's distance from the edge and `b` its reach, so each arm is 5 points long.
    const double a = 3.5, b = 8.5;
    for (int sx : {0, 1})
        for (int sy : {0, 1}) {
            // Mirrors a point into the corner chosen by `sx` and `sy` within the 20-point box:
            // at(3.5, 8.5) with sx = 1 gives (16.5, 8.5).
            auto at = [&](double x, double y) { return QPointF(sx ? 20 - x : x, sy ? 20 - y : y); };
            // Inward brackets turn at (b, b), pointing toward the middle; outward ones turn at (a,
            // a), at the corner.
            if (inward)
                p.drawPolyline(QPolygonF({at(a, b), at(b, b), at(b, a)}));
            else
                p.drawPolyline(QPolygonF({at(a, b), at(a, a), at(b, a)}));
        }
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"bundle/images"_s;
    QDir().mkpath(out);

    draw(u"play-button@2x.png"_s, {20, 20}, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(5, 3), QPointF(17, 10), QPointF(5, 17)}));
    });
    draw(u"pause-button@2x.png"_s, {20, 20}, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(4.5, 3, 4, 14), 1, 1);
        p.drawRoundedRect(QRectF(11.5, 3, 4, 14), 1, 1);
    });
    draw(u"fullscreen-button@2x.png"_s, {20, 20}, [](QPainter &p) { corners(p, false); });
    draw(u"minimize-button@2x.png"_s, {20, 20}, [](QPainter &p) { corners(p, true); });
    draw(u"share-button@2x.png"_s, {40, 40}, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        p.drawEllipse(QRectF(6, 6, 28, 28));
        p.setPen(whitePen(1.8));
        // The spokes are drawn before the dots, so the dots cover the line ends.
        p.drawLine(QPointF(15, 21), QPointF(24, 15.5));
        p.drawLine(QPointF(15, 21), QPointF(24, 26.5));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        for (const QPointF &c : {QPointF(14.5, 21), QPointF(25, 15), QPointF(25, 27)})
            p.drawEllipse(c, 3, 3);
    });
    draw(u"airplay-display@2x.png"_s, {100, 70}, [](QPainter &p) {
        QPen pen(QColor(255, 255, 255, 120), 3);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // A screen frame with a triangle under it, both white at alpha 120.
        p.drawRoundedRect(QRectF(8, 4, 84, 50), 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 120));
        p.drawPolygon(QPolygonF({QPointF(38, 68), QPointF(50, 54), QPointF(62, 68)}));
    });
    // An empty painter gives a fully transparent 8 x 4 pixel PNG.
    draw(u"transparentBar@2x.png"_s, {4, 2}, [](QPainter &) {});
    return 0;
}
