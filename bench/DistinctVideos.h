#pragma once

#include "support/TestSite.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QString>
#include <QSize>
#include <QStringList>

using namespace Qt::StringLiterals;

// Video records shaped like a real feed's, every one different from the others: its own title (of
// one line or two on a card), play count, uploader name and fan count, cover and avatar. The
// pictures (JPEG covers, PNG avatars) are drawn here and served by the in-process sample site. A
// list of these never shows the same text or picture twice, so no cache keyed on content is hit
// for free.
namespace bench {

struct Video {
    QString title, game, nickname, cover, avatar; // the pictures' addresses on the site
    qint64 click = 0;
    qint64 fans = 0;
    QByteArray coverBytes, avatarBytes; // what the site answers for them
};

namespace detail {

inline const QStringList &games()
{
    static const QStringList list{u"星火远征"_s, u"英雄联赛"_s, u"方块世界"_s, u"疾风跑酷"_s, u"暗影竞技场"_s, u"红色警戒"_s};
    return list;
}

inline QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 85);
    return bytes;
}

// A picture of its own for index i: a gradient in its own hue, a few shapes where i puts them,
// and the number.
inline QImage picture(int i, QSize size, bool round)
{
    QImage image(size, round ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int hue = (i * 137) % 360;
    QLinearGradient fill(0, 0, size.width(), size.height());
    fill.setColorAt(0, QColor::fromHsv(hue, 150, 230));
    fill.setColorAt(1, QColor::fromHsv((hue + 60) % 360, 200, 90));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    if (round)
        p.drawEllipse(QRectF(QPointF(0, 0), size));
    else
        p.drawRect(QRectF(QPointF(0, 0), size));
    p.setBrush(QColor::fromHsv((hue + 180) % 360, 120, 250, 160));
    for (int k = 0; k < 3; ++k) {
        const double x = ((i * 31 + k * 53) % 100) / 100.0 * size.width();
        const double y = ((i * 17 + k * 29) % 100) / 100.0 * size.height();
        p.drawEllipse(QPointF(x, y), size.height() / 6.0, size.height() / 6.0);
    }
    QFont font(u"DejaVu Sans"_s);
    font.setBold(true);
    font.setPixelSize(size.height() / 3);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter, QString::number(i));
    return image;
}

} // namespace detail

// The title of video i, numbered so that no two are alike. As the sample feed's titles, about a
// fifth fit one line of a card, most take two, and a few (one in fifty) are cut at the end of the
// second.
inline QString distinctTitle(int i)
{
    static const QStringList topics{u"深渊远征"_s, u"英雄联赛"_s, u"方块世界"_s, u"疾风跑酷"_s, u"暗影竞技场"_s,
                                    u"红色警戒"_s, u"萌新上分"_s, u"夜猫子实况"_s};
    static const QStringList subjects{u"全流程解说：冰封王座"_s, u"新手开荒：从1级到60级"_s, u"高分段对局复盘"_s,
                                      u"隐藏剧情彩蛋全收集"_s, u"装备强化的正确姿势"_s, u"团本攻略：暗影回廊"_s,
                                      u"三分钟速通熔岩之心"_s, u"十大冷门强势玩法"_s, u"建筑教程：中式庭院"_s,
                                      u"全职业输出排行"_s};
    const QString topic = topics.at(i % topics.size());
    if (i % 5 == 1)
        return u"%1实况 #%2"_s.arg(topic.left(2)).arg(i + 1);
    return u"%1%2 #%3"_s.arg(topic, subjects.at((i / topics.size()) % subjects.size())).arg(i + 1);
}

inline QString distinctNickname(int i)
{
    static const QStringList first{u"星火"_s, u"暴走"_s, u"跑酷"_s, u"老K"_s, u"夜猫子"_s, u"方块"_s, u"机甲"_s, u"指挥官"_s,
                                   u"小明"_s, u"阿狸"_s, u"风暴"_s, u"冰封"_s, u"熔岩"_s, u"霓虹"_s, u"深渊"_s, u"萌新"_s,
                                   u"大叔"_s, u"少女"_s, u"红警"_s, u"竞技"_s, u"影刃"_s, u"王座"_s, u"回廊"_s, u"天梯"_s,
                                   u"空岛"_s};
    static const QStringList second{u"解说·小鱼"_s, u"攻略组"_s, u"实况"_s, u"建筑师"_s, u"战队"_s, u"老兵"_s, u"_Tank"_s,
                                    u"阿狸"_s, u"大叔"_s, u"萌新"_s, u"小队"_s, u"工作室"_s, u"频道"_s, u"俱乐部"_s,
                                    u"研究所"_s, u"Pro"_s, u"TV"_s, u"日记"_s, u"杂谈"_s, u"剪辑"_s, u"教室"_s, u"电台"_s,
                                    u"联盟"_s, u"学院"_s, u"基地"_s, u"酒馆"_s, u"驿站"_s, u"小屋"_s, u"车队"_s, u"营地"_s,
                                    u"007"_s, u"Max"_s, u"君"_s, u"酱"_s, u"哥"_s, u"姐"_s, u"侠"_s, u"王"_s, u"仙"_s, u"神"_s};
    return first.at(i % first.size()) + second.at((i / first.size()) % second.size());
}

// The sizes pictures come in: as the sample site serves them, or as a card shows them (a cover
// of 144 x 90 and an avatar of 30 x 30 points, on a screen of one pixel a point).
struct PictureSizes {
    QSize cover;
    QSize avatar;
    static PictureSizes site() { return {QSize(192, 120), QSize(64, 64)}; }
    static PictureSizes card() { return {QSize(144, 90), QSize(30, 30)}; }
};

// count videos, their pictures answered by the site at paths of their own.
inline QList<Video> distinctVideos(test::TestSite &site, int count, PictureSizes sizes)
{
    QList<Video> videos;
    const QString folder = u"/static/bench/%1x%2/"_s.arg(sizes.cover.width()).arg(sizes.cover.height());
    for (int i = 0; i < count; ++i) {
        Video v;
        v.title = distinctTitle(i);
        v.game = detail::games().at(i % detail::games().size());
        v.nickname = distinctNickname(i);
        // Spread over the plain and the 万 forms; a multiplier prime to the modulus keeps them apart.
        v.click = 100 + (qint64(i) * 104729) % 2000000;
        v.fans = 1 + (qint64(i) * 7727) % 200000;
        const QString cover = folder + u"cover-%1.jpg"_s.arg(i);
        const QString avatar = folder + u"avatar-%1.png"_s.arg(i);
        v.coverBytes = detail::encoded(detail::picture(i, sizes.cover, false), "JPG");
        v.avatarBytes = detail::encoded(detail::picture(i, sizes.avatar, true), "PNG");
        site.respond(cover, v.coverBytes, "image/jpeg");
        site.respond(avatar, v.avatarBytes, "image/png");
        v.cover = site.url(cover);
        v.avatar = site.url(avatar);
        videos.append(v);
    }
    return videos;
}

} // namespace bench
