// Draws the play screen's badges and tab backgrounds into bundle/images (at 2x). Run once after a change:
//   g++ -std=c++20 -fPIC scripts/draw-play-images.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw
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

QString out;

void draw(const QString &fileName, QSizeF size, const std::function<void(QPainter &)> &paint)
{
    drawing::drawImage(out + u'/' + fileName, size, paint);
}

// A round badge with a white tick; a ring for the VIP one.
void badge(QPainter &p, const QColor &fill, bool ring)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(0.5, 0.5, 11, 11));
    if (ring) {
        p.setPen(QPen(QColor(255, 204, 0), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(1, 1, 10, 10));
    }
    QPen tick(Qt::white, 1.6);
    tick.setCapStyle(Qt::RoundCap);
    tick.setJoinStyle(Qt::RoundJoin);
    p.setPen(tick);
    p.drawPolyline(QPolygonF({QPointF(3.5, 6.2), QPointF(5.3, 8), QPointF(8.6, 4.2)}));
}

// Two tabs side by side; the chosen one is light and underlined.
void tabs(QPainter &p, int chosen)
{
    const QSizeF size(320, 36);
    p.fillRect(QRectF(QPointF(0, 0), size), QColor(0xEE, 0xEE, 0xEE));
    const QRectF half(chosen * 160, 0, 160, 36);
    p.fillRect(half, Qt::white);
    p.fillRect(QRectF(half.x(), 33, 160, 3), QColor(0xE8, 0x5A, 0x1E));
    p.fillRect(QRectF(0, 35.5, 320, 0.5), QColor(0xCC, 0xCC, 0xCC));
    p.fillRect(QRectF(159.75, 8, 0.5, 20), QColor(0xCC, 0xCC, 0xCC));
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"bundle/images"_s;
    QDir().mkpath(out);

    draw(u"videoPlay_user_auth@2x.png"_s, {12, 12}, [](QPainter &p) { badge(p, QColor(0x2D, 0x8C, 0xF0), false); });
    draw(u"videoPlay_user_red@2x.png"_s, {12, 12}, [](QPainter &p) { badge(p, QColor(0xE8, 0x3A, 0x2E), false); });
    draw(u"videoPlay_user_redVip@2x.png"_s, {12, 12}, [](QPainter &p) { badge(p, QColor(0xE8, 0x3A, 0x2E), true); });
    draw(u"video_playback_tag_1@2x.png"_s, {320, 36}, [](QPainter &p) { tabs(p, 0); });
    draw(u"video_playback_tag_2@2x.png"_s, {320, 36}, [](QPainter &p) { tabs(p, 1); });
    return 0;
}
