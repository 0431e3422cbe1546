// Draws the play screen's badges and tab backgrounds into bundle/images (at 2x), and with a second
// folder the sample site's avatars of commenters and accounts that have none yet. Run once after a
// change:
//   g++ -std=c++20 -fPIC scripts/draw-play-images.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw
//   QT_QPA_PLATFORM=offscreen /tmp/draw bundle/images site/data
#include "draw-images.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

QJsonDocument readJson(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()) : QJsonDocument();
}

// A rounded tile in a colour of the user id, with the nickname's first character.
void commenterAvatar(const QString &path, const QString &bid, const QString &nickname)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = QColor::fromHsv(int(bid.toLongLong() * 47 % 360), 120, 205);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0, 0, 64, 64), 14, 14);
    QFont font(u"WenQuanYi Micro Hei"_s);
    font.setPixelSize(30);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 64, 62), Qt::AlignCenter, nickname.left(1));
    p.end();
    if (!image.save(path, "PNG"))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

void drawMissingAvatars(const QString &data)
{
    const QString folder = data + u"/static/avatar/"_s;
    QDir().mkpath(folder);
    QList<std::pair<QString, QString>> people;
    const QJsonObject comments = readJson(data + u"/video/comments.json"_s).object();
    for (const QJsonValue &list : comments)
        for (const QJsonValue &comment : list.toArray())
            people.append({comment[u"bid"_s].toString(), comment[u"nick"_s].toString()});
    for (const QJsonValue &user : readJson(data + u"/account/users.json"_s).object()[u"users"_s].toArray())
        people.append({user[u"bid"_s].toString(), user[u"nick"_s].toString()});
    for (const auto &[bid, nickname] : people) {
        const QString path = folder + bid + u".png"_s;
        if (!bid.isEmpty() && !QFile::exists(path))
            commenterAvatar(path, bid, nickname);
    }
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
    if (argc > 2)
        drawMissingAvatars(QString::fromLocal8Bit(argv[2]));
    return 0;
}
