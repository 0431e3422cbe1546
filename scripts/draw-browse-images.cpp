// Draws the video grid's bundle images (placeholders, carousel cover, icons; at 2x and 1x) and the sample
// site's covers, avatars and carousel pictures from site/data/browse/catalogue.json. Run after a
// change of the catalogue:
//   g++ -std=c++20 -fPIC scripts/draw-browse-images.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw
//   QT_QPA_PLATFORM=offscreen /tmp/draw bundle/images site/data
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
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Font family for captions and avatars. If it is not installed, Qt substitutes another family and
// the text looks different.
const QString kChinese = u"WenQuanYi Micro Hei"_s;

// Creates the parent folders first, so nested paths such as static/thumb/ can be written. On
// failure it prints the path and returns false; every caller ignores the result.
bool save(const QImage &image, const QString &path, const char *format, int quality = -1)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (image.save(path, format, quality))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// size in points; the painter works in points on an image of scale times as many pixels.
QImage paint(QSizeF size, double scale, const QColor &fill, const std::function<void(QPainter &)> &draw)
{
    // Pixels are points times scale, rounded by `toSize`: 144 x 90 at scale 2 gives 288 x 180.
    QImage image((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    // The fill is laid before any painting: transparent for bundle PNGs, black under covers and
    // carousel JPEGs.
    image.fill(fill);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Scaled once here, so every later coordinate in `draw` is in points.
    p.scale(scale, scale);
    draw(p);
    // Ends the painter before the image is returned, so all painting is finished in it.
    p.end();
    return image;
}

QFont font(const QString &family, double pixels, bool bold)
{
    QFont f(family);
    // The size is rounded to whole pixels; 19 stays 19.
    f.setPixelSize(int(std::lround(pixels)));
    f.setBold(bold);
    return f;
}

// Text with a dark outline, as game covers have it.
void outlinedText(QPainter &p, const QPointF &at, const QString &text, const QFont &f, const QColor &color)
{
    QPainterPath path;
    path.addText(at, f, text);
    // The stroke is drawn first, with width pixelSize / 6 (about 3.2 for 19 pixels). The fill then
    // covers its inner half, leaving only an outer rim.
    p.setPen(QPen(QColor(0, 0, 0, 200), f.pixelSize() / 6.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
}

// `sky1` and `sky2` are the top and bottom of the sky gradient. `accent` feeds the glow, sparks,
// blocks and windows.
struct Theme {
    QColor sky1, sky2, ground, accent;
};

Theme themeOf(const QString &gameId, QRandomGenerator &rng)
{
    // `shift` lies in [−20, 19]. Adding 360 before the modulo keeps the hue non-negative: h 15
    // with shift −20 gives 355.
    const int shift = int(rng.bounded(40)) - 20;
    auto hue = [shift](int h, int s, int v) { return QColor::fromHsv((h + shift + 360) % 360, s, v); };
    // Each known game id picks a palette; any other id, such as "5", gets the last one.
    if (gameId == u"1"_s) // dungeons: night blues and a magic glow
        return {hue(240, 160, 60), hue(265, 140, 150), hue(250, 80, 35), hue(190, 200, 255)};
    if (gameId == u"853"_s) // the arena: fire and dusk
        return {hue(15, 200, 120), hue(35, 190, 240), hue(10, 120, 50), hue(50, 230, 255)};
    if (gameId == u"16"_s) // blocks: daylight and grass
        return {hue(205, 150, 235), hue(195, 60, 255), hue(110, 170, 160), hue(30, 170, 150)};
    if (gameId == u"24"_s) // running: neon city
        return {hue(290, 190, 70), hue(320, 170, 200), hue(270, 120, 40), hue(175, 230, 255)};
    return {hue(140, 120, 90), hue(95, 110, 190), hue(100, 140, 70), hue(45, 200, 250)}; // the league's map
}

void drawScene(QPainter &p, const QSizeF &size, const QString &gameId, QRandomGenerator &rng)
{
    // `themeOf` draws the first number from `rng`. The order of every `rng` call below decides the
    // picture, so reordering changes existing images even with the same seed.
    const Theme t = themeOf(gameId, rng);
    const double w = size.width(), h = size.height();
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, t.sky1);
    sky.setColorAt(1, t.sky2);
    p.fillRect(QRectF(0, 0, w, h), sky);

    // A glow: the sun, a moon or a spell.
    const QPointF glowAt(w * (0.2 + rng.bounded(60) / 100.0), h * (0.18 + rng.bounded(25) / 100.0));
    // Glow radius 0.35h: 42 points on a 120-point cover.
    QRadialGradient glow(glowAt, h * 0.35);
    QColor core = t.accent;
    glow.setColorAt(0, core);
    // A fully transparent copy of the accent at the rim fades the glow into the sky.
    core.setAlpha(0);
    glow.setColorAt(1, core);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(glowAt, h * 0.35, h * 0.35);

    if (gameId == u"16"_s) {
        // Terrain of blocks.
        const double block = h / 8;
        for (double x = 0; x < w; x += block) {
            // Each column gets 2 to 4 rows. The topmost block (r == rows − 1) takes the ground
            // colour, and lower blocks take the accent, darkened more with each row.
            const int rows = 2 + int(rng.bounded(3));
            for (int r = 0; r < rows; ++r) {
                const QColor c = r == rows - 1 ? t.ground : t.accent.darker(100 + 15 * r);
                p.setBrush(c);
                p.setPen(QPen(c.darker(130), h / 120));
                // The last column may run past w; the image edge clips it.
                p.drawRect(QRectF(x, h - block * (r + 1), block, block));
            }
        }
    } else if (gameId == u"24"_s) {
        // A skyline and speed lines.
        for (double x = 0; x < w;) {
            // Buildings are 6% to 13% of w wide and 25% to 69% of h tall.
            const double bw = w * (0.06 + rng.bounded(8) / 100.0);
            const double bh = h * (0.25 + rng.bounded(45) / 100.0);
            p.setBrush(t.ground);
            p.drawRect(QRectF(x, h - bh, bw, bh));
            p.setBrush(QColor(t.accent.red(), t.accent.green(), t.accent.blue(), 150));
            // Window stripes sit every 7 points, each lit with a one-in-three chance.
            for (double y = h - bh + 4; y < h - 4; y += 7)
                if (rng.bounded(3) == 0)
                    p.drawRect(QRectF(x + 3, y, bw - 6, 2));
            // A 2-point gap separates buildings; the last building may run past the right edge.
            x += bw + 2;
        }
        p.setPen(QPen(QColor(255, 255, 255, 120), h / 90));
        // Nine speed lines, each 30% of w long, starting in the left 69%.
        for (int i = 0; i < 9; ++i) {
            const double y = h * (0.3 + rng.bounded(60) / 100.0);
            const double x = w * rng.bounded(70) / 100.0;
            p.drawLine(QPointF(x, y), QPointF(x + w * 0.3, y));
        }
    } else {
        // Ridges and a fortress or towers.
        for (int layer = 0; layer < 2; ++layer) {
            QPainterPath ridge;
            ridge.moveTo(0, h);
            // The back ridge rests at 0.55h and the front ridge at 0.70h; peaks rise up to 24% of
            // h above that.
            const double base = h * (0.55 + 0.15 * layer);
            // On a 192-wide cover the samples fall at 0, 24, … 192. The + 10 makes sure the last
            // sample reaches the right edge despite rounding.
            for (double x = 0; x <= w + 10; x += w / 8)
                ridge.lineTo(x, base - h * rng.bounded(25) / 100.0);
            ridge.lineTo(w, h);
            ridge.closeSubpath();
            p.setPen(Qt::NoPen);
            // The back layer is lighter and drawn first, so the front layer covers its foot.
            p.setBrush(layer == 0 ? t.ground.lighter(140) : t.ground);
            p.drawPath(ridge);
        }
        p.setBrush(t.ground.darker(150));
        // The group's centre falls between 45% and 74% of w.
        const double cx = w * (0.45 + rng.bounded(30) / 100.0);
        for (int i = -2; i <= 2; ++i) {
            // Towers grow toward the middle: |i| = 2 gives 0.25h, 1 gives 0.33h, 0 gives 0.41h.
            // Each is 5% of w wide, with a roof tw tall.
            const double tw = w * 0.05, th = h * (0.25 + (2 - std::abs(i)) * 0.08);
            const QRectF tower(cx + i * tw * 1.3, h * 0.85 - th, tw, th);
            p.drawRect(tower);
            p.drawPolygon(QPolygonF({tower.topLeft(), QPointF(tower.center().x(), tower.top() - tw),
                                     tower.topRight()}));
        }
    }
    // Sparks.
    p.setPen(Qt::NoPen);
    // Fourteen sparks with alpha 90 to 209 and radius 0.5% to 1.9% of h, drawn last over every
    // scene.
    for (int i = 0; i < 14; ++i) {
        QColor spark = t.accent.lighter(130);
        spark.setAlpha(90 + int(rng.bounded(120)));
        p.setBrush(spark);
        const double r = h * (0.005 + rng.bounded(15) / 1000.0);
        p.drawEllipse(QPointF(w * rng.bounded(100) / 100.0, h * rng.bounded(100) / 100.0), r, r);
    }
}

// The cover's caption: what follows "：" in the title, or its start; at most eight characters.
QString captionOf(const QString &title)
{
    // Takes the text after the first full-width colon, which is empty when there is none, then the
    // first space-separated word, cut to 8 characters: "Foo：Bar Baz" gives "Bar".
    QString caption = title.section(u'：', 1).trimmed();
    if (caption.isEmpty())
        caption = title;
    caption = caption.section(u' ', 0, 0);
    return caption.left(8);
}

QImage cover(const QJsonObject &video)
{
    const QString id = video.value(u"id"_s).toString();
    // Seeded from the hash of the "id" field, so a video's scene depends only on its id, not on
    // the catalogue's order.
    QRandomGenerator rng(qHash(id));
    const QSizeF size(192, 120);
    return paint(size, 1, Qt::black, [&](QPainter &p) {
        drawScene(p, size, video.value(u"gameid"_s).toString(), rng);
        // The caption's baseline sits at (8, 36), near the top left.
        outlinedText(p, QPointF(8, 36), captionOf(video.value(u"title"_s).toString()), font(kChinese, 19, true),
                     Qt::white);
        const QString duration = video.value(u"duration"_s).toString();
        const QFont small = font(u"DejaVu Sans"_s, 11, true);
        // Badge width is the text's advance plus 8 points of padding. The badge is placed 5 points
        // from the right edge, with its top 20 points up from the bottom.
        const double dw = QFontMetricsF(small).horizontalAdvance(duration) + 8;
        const QRectF badge(size.width() - dw - 5, size.height() - 20, dw, 15);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 160));
        p.drawRoundedRect(badge, 3, 3);
        p.setFont(small);
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, duration);
    });
}

QImage avatar(const QString &bid, const QString &nickname)
{
    // XOR with a constant makes this seed differ from the plain hash that `cover` would use for
    // the same string.
    QRandomGenerator rng(qHash(bid) ^ 0x5a5a);
    // Only the hue varies; saturation and value are fixed, so all avatars share one brightness.
    const QColor base = QColor::fromHsv(int(rng.bounded(360)), 150, 215);
    return paint({64, 64}, 1, Qt::transparent, [&](QPainter &p) {
        QLinearGradient fill(0, 0, 64, 64);
        fill.setColorAt(0, base.lighter(120));
        fill.setColorAt(1, base.darker(130));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(QRectF(0, 0, 64, 64));
        p.setFont(font(kChinese, 30, true));
        p.setPen(Qt::white);
        // The 62-point-tall rect lifts the glyph slightly above centre. An empty nickname leaves
        // only the disc.
        p.drawText(QRectF(0, 0, 64, 62), Qt::AlignCenter, nickname.left(1));
    });
}

void drawBundleImages(const QString &out)
{
    // At 2x, and at 1x too where the home tab shows the image with its first cards: decoding and
    // shrinking a 2x image on a 1x screen is time lost there.
    auto bundle = [&out](const QString &name, QSizeF size, const std::function<void(QPainter &)> &draw,
                         bool oneX = true) {
        // `draw` runs once per scale, so a lambda must give the same picture on each call.
        save(paint(size, 2, Qt::transparent, draw), out + u'/' + name + u"@2x.png"_s, "PNG");
        if (oneX)
            save(paint(size, 1, Qt::transparent, draw), out + u'/' + name + u".png"_s, "PNG");
    };
    bundle(u"videoBackImage"_s, {144, 90}, [](QPainter &p) {
        p.fillRect(QRectF(0, 0, 144, 90), QColor(0xDD, 0xDD, 0xDD));
        p.setPen(QPen(QColor(0xBB, 0xBB, 0xBB), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(52, 28, 40, 34), 5, 5);
        p.setBrush(QColor(0xBB, 0xBB, 0xBB));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(67, 37), QPointF(79, 45), QPointF(67, 53)}));
    });
    bundle(u"ios-touxiang"_s, {30, 30}, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xD5, 0xD5, 0xD5));
        p.drawEllipse(QRectF(0, 0, 30, 30));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(10, 6, 10, 10));
        QPainterPath body;
        body.addEllipse(QRectF(5, 18, 20, 16));
        p.drawPath(body);
    }, false); // the bundle's avatar placeholder is not this drawing (it came with the hero tab's images)
    bundle(u"focusCover"_s, {320, 55}, [](QPainter &p) {
        QLinearGradient shade(0, 0, 0, 55);
        shade.setColorAt(0, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(0, 0, 0, 170));
        p.fillRect(QRectF(0, 0, 320, 55), shade);
    });
    bundle(u"AboutKavel"_s, {300, 135}, [](QPainter &p) {
        QLinearGradient fill(0, 0, 300, 135);
        fill.setColorAt(0, QColor(0x2B, 0x2F, 0x3A));
        fill.setColorAt(1, QColor(0x44, 0x4A, 0x5A));
        p.fillRect(QRectF(0, 0, 300, 135), fill);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF5, 0xA6, 0x23));
        p.drawRoundedRect(QRectF(96, 46, 34, 28), 7, 7);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(108, 52), QPointF(120, 60), QPointF(108, 68)}));
        p.setFont(font(u"DejaVu Sans"_s, 22, true));
        p.setPen(QColor(255, 255, 255, 200));
        p.drawText(QRectF(138, 40, 120, 40), Qt::AlignLeft | Qt::AlignVCenter, u"KAVEL"_s);
    });
    bundle(u"banner_close_button"_s, {31, 25}, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 110));
        p.drawEllipse(QRectF(9, 5, 16, 16));
        p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(13.5, 9.5), QPointF(20.5, 16.5));
        p.drawLine(QPointF(20.5, 9.5), QPointF(13.5, 16.5));
    });
    bundle(u"video_play_count"_s, {12, 12}, [](QPainter &p) {
        p.setPen(QPen(QColor(0x99, 0x99, 0x99), 1.1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(0.75, 0.75, 10.5, 10.5));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x99, 0x99, 0x99));
        p.drawPolygon(QPolygonF({QPointF(4.7, 3.6), QPointF(8.6, 6), QPointF(4.7, 8.4)}));
    });
}

void drawSiteImages(const QString &data)
{
    // The path is built from the data folder. If it cannot be read, no site images are made,
    // though the bundle images are already written.
    QFile file(data + u"/browse/catalogue.json"_s);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
        return;
    }
    // Invalid JSON yields an empty object here, so every loop below does nothing.
    const QJsonObject catalogue = QJsonDocument::fromJson(file.readAll()).object();
    const QString statics = data + u"/static/"_s;

    const QJsonObject videos = catalogue.value(u"videos"_s).toObject();
    // Each video becomes thumb/<key>.jpg at quality 82. The file is named by the key, but the
    // scene is seeded by the object's "id".
    for (auto it = videos.begin(); it != videos.end(); ++it)
        save(cover(it.value().toObject()), statics + u"thumb/"_s + it.key() + u".jpg"_s, "JPG", 82);

    const QJsonObject uploaders = catalogue.value(u"uploaders"_s).toObject();
    // Avatars are named and seeded by the uploader's key; only the nickname comes from the value.
    for (auto it = uploaders.begin(); it != uploaders.end(); ++it)
        save(avatar(it.key(), it.value().toObject().value(u"nickname"_s).toString()),
             statics + u"avatar/"_s + it.key() + u".png"_s, "PNG");

    // Carousel pictures: the scene of what each entry leads to.
    const QStringList focusGames{u"1"_s, u"1"_s, u"24"_s, u"24"_s, u"5"_s, u"853"_s, u"16"_s, u"5"_s};
    for (int i = 0; i < focusGames.size(); ++i) {
        // The seed depends only on the position, so repeated game ids such as the two "1" entries
        // still get different scenes.
        QRandomGenerator rng(quint32(1000 + i));
        const QSizeF size(300, 135);
        const QImage picture = paint(size, 1, Qt::black, [&](QPainter &p) { drawScene(p, size, focusGames.at(i), rng); });
        // Carousel files are numbered from 1.
        save(picture, statics + u"focus/%1.jpg"_s.arg(i + 1), "JPG", 82);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // Bundle images are drawn before site images; each argument is optional, with defaults
    // relative to the working directory.
    drawBundleImages(argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"bundle/images"_s);
    drawSiteImages(argc > 2 ? QString::fromLocal8Bit(argv[2]) : u"site/data"_s);
    return 0;
}
