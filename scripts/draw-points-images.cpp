// Draws the points pictures: the sample site's mall items (site/data/static/mall, a JPEG per item of
// site/data/points/mall.json) and the app's gift-progress and appeal images (bundle/images, at 2x).
// Run once after a change, from the repository's top:
//   g++ -std=c++20 -fPIC scripts/draw-points-images.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw
//   QT_QPA_PLATFORM=offscreen /tmp/draw
#include "draw-images.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {


QFont chineseFont(double pixels, bool bold)
{
    QFont font(u"WenQuanYi Micro Hei"_s);
    // The size is truncated, not rounded: 14.9 becomes 14.
    font.setPixelSize(int(pixels));
    font.setBold(bold);
    return font;
}


// A wrapped box: the body, the lid and the ribbon, filling r.
void giftBox(QPainter &p, const QRectF &r, const QColor &body, const QColor &ribbon)
{
    // The lid starts 22% down and is 22% tall. The space above it holds the bow, and the box fills
    // the rest below.
    const QRectF lid(r.left(), r.top() + r.height() * 0.22, r.width(), r.height() * 0.22);
    // The box is inset 6% on each side, so the lid overhangs it.
    const QRectF box(r.left() + r.width() * 0.06, lid.bottom(), r.width() * 0.88, r.bottom() - lid.bottom());
    p.setPen(QPen(body.darker(140), r.width() / 40));
    p.setBrush(body);
    p.drawRoundedRect(box, r.width() / 30, r.width() / 30);
    p.setBrush(body.lighter(115));
    p.drawRoundedRect(lid, r.width() / 30, r.width() / 30);
    p.setPen(Qt::NoPen);
    p.setBrush(ribbon);
    const double band = r.width() * 0.14;
    // The vertical ribbon is 14% of the width and runs from the lid's top to the bottom.
    p.drawRect(QRectF(r.center().x() - band / 2, lid.top(), band, r.bottom() - lid.top()));
    p.setPen(QPen(ribbon, r.width() / 18));
    p.setBrush(Qt::NoBrush);
    const QPointF knot(r.center().x(), lid.top());
    // The bow's two loops are 24% wide and 20% tall, sitting above the lid, 2% to either side of
    // the centre.
    p.drawEllipse(QRectF(knot.x() - r.width() * 0.26, knot.y() - r.height() * 0.2, r.width() * 0.24, r.height() * 0.2));
    p.drawEllipse(QRectF(knot.x() + r.width() * 0.02, knot.y() - r.height() * 0.2, r.width() * 0.24, r.height() * 0.2));
}

void item(const QString &out, const QJsonObject &entry, int index)
{
    // The id names the file "<id>.jpg". That suffix makes `drawImage` write a JPEG on white.
    const QString id = entry.value(u"id"_s).toString();
    const bool card = entry.value(u"card"_s).toBool();
    // Cards take a hue from their index (0 gives 200, 1 gives 237); every other item gets one
    // fixed colour.
    const QColor base = card ? QColor::fromHsv((index * 37 + 200) % 360, 150, 170) : QColor(0xE8, 0x9B, 0x12);
    drawing::drawImage(out + u'/' + id + u".jpg"_s, {145, 100}, [&](QPainter &p) {
        QLinearGradient fill(0, 0, 145, 100);
        fill.setColorAt(0, base.lighter(125));
        fill.setColorAt(1, base.darker(125));
        p.fillRect(QRectF(0, 0, 145, 100), fill);
        if (card)
            giftBox(p, QRectF(8, 10, 46, 46), QColor(0xFF, 0xFF, 0xFF, 235), QColor(0xE8, 0x4A, 0x27));
        else
            drawing::coin(p, QRectF(10, 14, 40, 40));
        p.setPen(Qt::white);
        p.setFont(chineseFont(15, true));
        // The name wraps inside an 80 x 56 box right of the picture; a longer text is not clipped
        // by the rect.
        p.drawText(QRectF(60, 8, 80, 56), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                   entry.value(u"name"_s).toString());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 80));
        p.drawRoundedRect(QRectF(8, 70, 129, 22), 11, 11);
        // A small coin and the price sit in a translucent pill at the bottom.
        drawing::coin(p, QRectF(12, 73, 16, 16));
        p.setPen(Qt::white);
        p.setFont(chineseFont(14, true));
        p.drawText(QRectF(34, 70, 100, 22), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::number(entry.value(u"points"_s).toInteger()));
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);

    // Relative path, so the program exits with 1 before drawing anything unless it is run from the
    // repository's top.
    QFile fixture(u"site/data/points/mall.json"_s);
    if (!fixture.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "run from the repository's top\n");
        return 1;
    }
    // A missing "items" array gives an empty list; no mall images are made, but the gift and app
    // images still are.
    const QJsonArray items = QJsonDocument::fromJson(fixture.readAll()).object().value(u"items"_s).toArray();
    const QString mall = u"site/data/static/mall"_s;
    QDir().mkpath(mall);
    for (int i = 0; i < items.size(); ++i)
        item(mall, items.at(i).toObject(), i);

    const QString images = u"bundle/images"_s;
    // The gift of the progress screen grows with the finished tasks, 0 to 10.
    for (int n = 0; n <= 10; ++n) {
        drawing::drawImage(images + u"/gift_%1@2x.png"_s.arg(n), {80, 80}, [n](QPainter &p) {
            // Side grows from 34 at n = 0 to 78 at n = 10. The box is centred horizontally with
            // its bottom 2 points above the image's; at n = 10, r is (1, 0, 78, 78).
            const double side = 34 + 4.4 * n;
            const QRectF r((80 - side) / 2, 80 - side - 2, side, side);
            // n = 0 is grey. Above that, hue is 20 + 3n and saturation 160 + 8n, so n = 10 gives
            // hue 50, saturation 240.
            const QColor body = n == 0 ? QColor(0xC8, 0xC8, 0xC8) : QColor::fromHsv(20 + n * 3, 160 + n * 8, 235);
            giftBox(p, r, body, n == 0 ? QColor(0x9B, 0x9B, 0x9B) : QColor(0xF5, 0xD0, 0x4A));
        });
    }
    // The unselected choice is an empty grey ring.
    drawing::drawImage(images + u"/app_deselected@2x.png"_s, {20, 20}, [](QPainter &p) {
        p.setPen(QPen(QColor(0xB0, 0xB0, 0xB0), 1.5));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(2, 2, 16, 16));
    });
    // The selected choice has a blue ring with a solid dot inside.
    drawing::drawImage(images + u"/app_selected@2x.png"_s, {20, 20}, [](QPainter &p) {
        p.setPen(QPen(QColor(0x0F, 0x6C, 0xFC), 1.5));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(2, 2, 16, 16));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x0F, 0x6C, 0xFC));
        p.drawEllipse(QRectF(6, 6, 8, 8));
    });
    return 0;
}
