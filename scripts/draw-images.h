// What the image scripts share: drawing an image at 2x (or 1x), and the app's coin.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QString>

#include <cstdio>
#include <functional>

namespace drawing {

using namespace Qt::StringLiterals;

// An image of size points at 2x (or another scale), saved to path: a JPEG for ".jpg" (on white),
// else a PNG.
inline void drawImage(const QString &path, QSizeF size, const std::function<void(QPainter &)> &paint, int scale = 2)
{
    const bool jpeg = path.endsWith(u".jpg"_s);
    QImage image((size * scale).toSize(), jpeg ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(jpeg ? Qt::white : Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    paint(p);
    p.end();
    if (!image.save(path, jpeg ? "JPG" : "PNG", jpeg ? 85 : -1))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

inline void coin(QPainter &p, const QRectF &r)
{
    QRadialGradient fill(r.center() - QPointF(r.width() * 0.15, r.height() * 0.2), r.width() * 0.7);
    fill.setColorAt(0, QColor(0xFF, 0xE0, 0x7A));
    fill.setColorAt(1, QColor(0xE8, 0x9B, 0x12));
    p.setPen(QPen(QColor(0xB8, 0x72, 0x08), r.width() / 16));
    p.setBrush(fill);
    p.drawEllipse(r.adjusted(r.width() / 32, r.width() / 32, -r.width() / 32, -r.width() / 32));
    p.setPen(QPen(QColor(0xFF, 0xF3, 0xC4, 170), r.width() / 22));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r.adjusted(r.width() * 0.17, r.width() * 0.17, -r.width() * 0.17, -r.width() * 0.17));
    QFont font(u"DejaVu Sans"_s);
    font.setBold(true);
    font.setPixelSize(int(r.height() * 0.5));
    p.setFont(font);
    p.setPen(QColor(0xA3, 0x5F, 0x00));
    p.drawText(r.translated(0, r.height() * 0.02), Qt::AlignCenter, u"K"_s);
}

} // namespace drawing
