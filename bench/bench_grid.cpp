/*
 * Measures scrolling a thousand distinct video cards from end to end, one screenful per step, with
 * the app's grid in GridList and a QListView with CardModel and CardDelegate in ReferenceList.
 * Each list hands out a Scroll. Its move sets the offset, and its prepare brings in the pictures
 * of the cards around a given offset. The slots run each list alone, or both taking turns, and
 * store the results under fixed names. cleanupTestCase prints those names in pairs, so every name
 * it prints must match one a slot sets. Video lists come from the test site once per picture size
 * and are reused by later rows.
 */
#include "BenchMain.h"
#include "DistinctVideos.h"
#include "Screenfuls.h"

#include "support/TestSite.h"

#include "kit/core/Bundle.h"
#include "kit/http/WebImageLoader.h"
#include "kit/lists/CollectionView.h"
#include "kit/lists/ListEngine.h"
#include "kit/webimage/WebImage.h"
#include "video/browse/VideoCollectionCell.h"
#include "video/browse/VideoListViewController.h"

#include <QAbstractListModel>
#include <QCache>
#include <QListView>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>
#include <cstdio>

using namespace Qt::StringLiterals;

// The video grid scrolled from end to end a screenful at a time, each screenful painted, beside a
// plain-Qt list of the same cards: a QListView whose QStyledItemDelegate paints them.
namespace {

constexpr int kVideos = 1000;
// Passes per list when it scrolls alone; kPassesInTurn is the count when both lists take turns.
constexpr int kPasses = 5;
constexpr int kPassesInTurn = 10;
// Size of both windows. Its height is also the content each prepare covers past its offset.
const QSize kScreen(320, 568);

using bench::PictureSizes;
using bench::Scroll;
using bench::Video;

// Builds the map of keys the grid controller's data array takes from each video; gameid and bid
// are the same fixed strings for every item.
QVariantList videoItems(const QList<Video> &list)
{
    QVariantList items;
    for (const Video &v : list)
        items << QVariantMap{{u"title"_s, v.title}, {u"game"_s, v.game}, {u"gameid"_s, u"1"_s},
                             {u"click"_s, v.click}, {u"nickname"_s, v.nickname}, {u"fansCount"_s, v.fans},
                             {u"big"_s, v.cover}, {u"userPic"_s, v.avatar}, {u"bid"_s, u"30001"_s}};
    return items;
}

// The reference: the same card as a plain Qt app paints it, from pictures scaled once when they
// arrived; like the grid's image loader, it keeps the latest 32 MB of them.
class CardModel : public QAbstractListModel {
public:
    // Only the roles CardRole + 1 to CardRole + 5 are answered; CardRole itself falls to the
    // default and yields an empty QVariant.
    enum Role { CardRole = Qt::UserRole + 1 };
    explicit CardModel(QList<Video> videos) : m_videos(std::move(videos)) {}
    // The parent index is ignored, so every video is a top-level row of a flat list.
    int rowCount(const QModelIndex &) const override { return int(m_videos.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const Video &v = m_videos.at(index.row());
        switch (role) {
        case Qt::DisplayRole: return v.title;
        case Qt::DecorationRole: return picture(v.cover);
        case CardRole + 1: return picture(v.avatar);
        case CardRole + 2: return v.game;
        case CardRole + 3: return v.nickname;
        case CardRole + 4: return v.click;
        case CardRole + 5: return v.fans;
        default: return {};
        }
    }
    // The pictures of video i, decoded and scaled to the card unless they are still kept.
    void arrive(int i);

private:
    // QCache owns what it keeps, so the pixmap is copied out. A picture that never arrived or was
    // evicted comes back null, and the delegate then draws nothing in its place.
    QPixmap picture(const QString &url) const
    {
        const QPixmap *kept = m_pictures.object(url);
        return kept ? *kept : QPixmap();
    }

    QList<Video> m_videos;
    // Cost limit in bytes. arrive charges width × height × 4 per picture, so a 144 × 90 cover
    // costs 51,840 and about 647 covers fit, fewer than the thousand in a pass.
    QCache<QString, QPixmap> m_pictures{32 * 1024 * 1024};
};

class CardDelegate : public QStyledItemDelegate {
public:
    // Every card is 144 × 196. The view's 154 × 206 grid leaves a 10-pixel gap between cards.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return QSize(144, 196); }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect r = option.rect;
        p->save();
        p->fillRect(r, (option.state & QStyle::State_Selected) ? QColor(255, 237, 176) : QColor(Qt::white));
        p->drawPixmap(r.topLeft(), index.data(Qt::DecorationRole).value<QPixmap>());
        p->setFont(m_small);
        p->setPen(QColor(0x2A, 0x8C, 0xD8));
        p->drawText(QRect(r.x() + 4, r.y() + 93, 80, 20), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data(CardModel::CardRole + 2).toString());
        // Counts up to 100,000 are printed whole. Larger ones are divided by 10,000 to one decimal
        // and given a suffix, so 123,456 becomes "12.3" and 100,001 becomes "10.0".
        const qint64 click = index.data(CardModel::CardRole + 4).toLongLong();
        const QString count = click < 100001 ? QString::number(click)
                                             : QString::asprintf("%0.1f", double(click) / 10000.0) + u"万"_s;
        p->setFont(m_count);
        p->setPen(QColor(0x99, 0x99, 0x99));
        const QRect countRect(r.x() + 86, r.y() + 93, 54, 20);
        p->drawText(countRect, Qt::AlignRight | Qt::AlignVCenter, count);
        // Measured after m_count is set, so the width is that of the right-aligned text. With
        // countRect.right() at x + 139 and a width of 30, the icon lands at x + 95.
        const int countWidth = p->fontMetrics().horizontalAdvance(count);
        p->drawPixmap(countRect.right() - countWidth - 14, r.y() + 97, m_playIcon);
        p->setFont(m_title);
        p->setPen(QColor(0x33, 0x33, 0x33));
        // The title wraps inside 136 × 34 and is not elided.
        p->drawText(QRect(r.x() + 4, r.y() + 114, 136, 34), Qt::TextWordWrap, index.data().toString());
        // The avatar comes from arrive already rounded to 30 × 30, so it is drawn unscaled.
        p->drawPixmap(r.x() + 4, r.y() + 158, index.data(CardModel::CardRole + 1).value<QPixmap>());
        p->setFont(m_small);
        p->setPen(QColor(0x55, 0x55, 0x55));
        p->drawText(QRect(r.x() + 38, r.y() + 158, 102, 16), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data(CardModel::CardRole + 3).toString());
        p->setFont(m_fans);
        p->setPen(QColor(0x99, 0x99, 0x99));
        p->drawText(QRect(r.x() + 38, r.y() + 174, 102, 14), Qt::AlignLeft | Qt::AlignVCenter,
                    u"粉丝:"_s + QString::number(index.data(CardModel::CardRole + 5).toLongLong()));
        // Pairs with save() so the pen and font set here don't leak into the view's next item.
        p->restore();
    }

private:
    QFont font(int pixels, bool bold = false) const
    {
        QFont f(u"WenQuanYi Micro Hei"_s);
        f.setPixelSize(pixels);
        f.setBold(bold);
        return f;
    }
    QFont m_small = font(12), m_count = font(13), m_title = font(14, true), m_fans = font(11);
    // Scaled to 12 × 12 once per delegate instead of on every paint.
    QPixmap m_playIcon = kit::Bundle::mainBundle().image(u"video_play_count"_s).scaled(12, 12);
};

// Returns a size × size pixmap that is transparent outside an antialiased circle. The source is
// stretched to the square with its aspect ratio ignored, then clipped to the circle.
QPixmap rounded(const QPixmap &source, int size)
{
    QPixmap out(size, size);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, size, size));
    p.setClipPath(circle);
    p.drawPixmap(QRect(0, 0, size, size), source.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return out;
}

// The app's grid of cards in a window of the screen's size.
struct GridList {
    VideoListViewController controller;
    QList<Video> videos;

    // The window is shown and exposed before the data is set; a window that never appears only
    // logs a warning. setDataArray alone doesn't lay out, so reloadData follows.
    explicit GridList(const QList<Video> &list) : videos(list)
    {
        kit::View *window = controller.view();
        window->resize(kScreen);
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            qWarning("the grid's window was not shown");
        controller.setDataArray(videoItems(videos));
        controller.reloadData();
    }
    // The lambdas capture the list and this, so the GridList must outlive the Scroll it returns.
    Scroll scroll()
    {
        kit::CollectionView *list = controller.collectionView();
        Scroll s;
        s.height = kScreen.height();
        s.contentHeight = int(list->contentSize().height());
        s.move = [list](int y) { list->setContentOffset(QPointF(0, y)); };
        s.prepare = [this](int y) { loadPictures(y); };
        return s;
    }
    // The pictures of the cards around the screenful at y, asked for as the grid's cells ask for
    // them while the list scrolls (through the image bindings of a card's views, which have what a
    // card draws of a picture made on the loader's workers), by stand-in cards never shown. The
    // loader's memory keeps the latest of them: a list of a thousand pictures does not fit whole.
    void loadPictures(int y)
    {
        // One row of two cards takes a cell's height plus 10. The margin reaches the engine's live
        // margin plus one more row past each edge of the screen.
        const double pitch = VideoCollectionCell::size.height() + 10;
        const double margin = kScreen.height() * kit::ListEngine::kLiveMargin + pitch;
        qsizetype used = 0;
        // Walks from the row at y − margin, clamped to 0, to the last row that starts before y +
        // screen height + margin, taking two items per row and stopping at the end of the list.
        for (int row = std::max(0, int((y - margin) / pitch)); row * pitch < y + kScreen.height() + margin; ++row) {
            for (int item = row * 2; item < row * 2 + 2 && item < videos.size(); ++item) {
                // Cells are reused across calls, so standIns only grows to the largest count a
                // single screenful needed; used counts those taken this call.
                if (used == standIns.size())
                    standIns.push_back(std::make_unique<VideoCollectionCell>());
                VideoCollectionCell *card = standIns.at(used++).get();
                kit::setImageWithURL(card->imageView(), videos.at(item).cover, QPixmap(), true);
                kit::setImageWithURL(card->userIconButton(), videos.at(item).avatar, QPixmap());
            }
        }
        // Only the cells used this call are checked, since the rest may still hold an earlier
        // screenful's images.
        const auto loading = [&] {
            return std::any_of(standIns.cbegin(), standIns.cbegin() + used, [](const auto &card) {
                return card->imageView()->isLoadingImage()
                       || card->userIconButton()->imageLoad(kit::Button::ImageSlot::Image)->isLoading();
            });
        };
        // Blocks until every requested cover and avatar has finished loading; there is no timeout.
        while (loading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    std::vector<std::unique_ptr<VideoCollectionCell>> standIns;
};

// Plain Qt: the same cards painted by a QStyledItemDelegate in a QListView, from pictures decoded
// and scaled once.
void CardModel::arrive(int i)
{
    const Video &v = m_videos.at(i);
    // A picture still kept is skipped, so calling arrive again for the same screenful decodes
    // nothing.
    if (!m_pictures.contains(v.cover)) {
        QPixmap cover;
        cover.loadFromData(v.coverBytes);
        // Expanding keeps the aspect ratio and covers the whole 144 × 90. A 192 × 120 source has
        // the same ratio and becomes exactly 144 × 90.
        cover = cover.scaled(144, 90, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        m_pictures.insert(v.cover, new QPixmap(cover), qsizetype(cover.width()) * cover.height() * 4);
    }
    if (!m_pictures.contains(v.avatar)) {
        QPixmap avatar;
        avatar.loadFromData(v.avatarBytes);
        // The avatar is rounded to 30 × 30 once here and charged 30 × 30 × 4 = 3,600 bytes.
        m_pictures.insert(v.avatar, new QPixmap(rounded(avatar, 30)), 30 * 30 * 4);
    }
}

struct ReferenceList {
    QListView view;
    CardModel model;
    CardDelegate delegate;
    int count = 0;

    explicit ReferenceList(const QList<Video> &videos) : model(videos), count(int(videos.size()))
    {
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        // A static icon grid of uniform 154 × 206 cells in a 320-wide window holds two columns
        // (308 pixels). Per-pixel scrolling lets the scroll bar take any offset.
        view.setViewMode(QListView::IconMode);
        view.setMovement(QListView::Static);
        view.setResizeMode(QListView::Adjust);
        view.setUniformItemSizes(true);
        view.setGridSize(QSize(154, 206));
        view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view.setFrameShape(QFrame::NoFrame);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.resize(kScreen);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            qWarning("the reference's window was not shown");
        // Lets the view lay out before the first Scroll reads the scroll bar's maximum.
        QCoreApplication::processEvents();
    }
    Scroll scroll()
    {
        QScrollBar *bar = view.verticalScrollBar();
        Scroll s;
        s.height = view.viewport()->height();
        // The maximum offset plus one viewport is the whole content height.
        s.contentHeight = bar->maximum() + view.viewport()->height();
        s.move = [bar](int y) { bar->setValue(y); };
        s.prepare = [this](int y) {
            const int pitch = 206;
            // Starts one row above the row at y and ends one row past the screen. For y = 1030 the
            // rows are 4 to 8, since 8 × 206 = 1648 < 1804 but 9 × 206 = 1854 is not, so items 8
            // to 17 arrive.
            for (int row = std::max(0, (y - pitch) / pitch); row * pitch < y + kScreen.height() + pitch; ++row)
                for (int item = row * 2; item < row * 2 + 2 && item < count; ++item)
                    model.arrive(item);
        };
        return s;
    }
};

} // namespace

class GridBenchmark : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The site must exist and settings must point at it before videos() fetches anything.
        m_site = std::make_unique<test::TestSite>();
        m_site->pointSettingsHere();
    }

    void cleanupTestCase()
    {
        const QByteArray title = "GRID SCROLL (" + QByteArray::number(kVideos) + " distinct videos, one screenful of "
                                 + QByteArray::number(kScreen.height()) + " points a step)";
        // Each pair names a grid figure and a reference figure set by the slots below.
        bench::printFigures(title.constData(),
                            {{"grid", "reference"},
                             {"grid, in turn", "reference, in turn"},
                             {"grid, in turn, pictures at the site's size", "reference, in turn, pictures at the site's size"}});
        m_site.reset();
    }

    void init()
    {
        // Each row starts with no pending events and a fresh peak; cleanup records that row's
        // peak.
        bench::drainEvents();
        bench::resetPeakMemory();
    }
    void cleanup() { bench::recordPeakMemory(); }

    void scrollScreenfuls_data()
    {
        QTest::addColumn<bool>("kitGrid");
        QTest::newRow("grid") << true;
        QTest::newRow("reference") << false;
    }

    // One list alone: run one row per process to compare their peak memory.
    void scrollScreenfuls()
    {
        QFETCH(bool, kitGrid);
        const QList<Video> list = videos(PictureSizes::card());
        // Only one list is built per row, so the peak memory recorded in cleanup belongs to that
        // list alone.
        if (kitGrid) {
            GridList grid(list);
            bench::figures()["grid"] = bench::scrollAlone(grid, kPasses);
        } else {
            ReferenceList reference(list);
            bench::figures()["reference"] = bench::scrollAlone(reference, kPasses);
        }
    }

    void scrollScreenfulsInTurn_data()
    {
        QTest::addColumn<bool>("siteSized");
        QTest::newRow("pictures at the card's size") << false;
        QTest::newRow("pictures at the site's size") << true;
    }

    // Both lists at once, their passes taking turns. With pictures at the size the site serves
    // them (192 x 120 covers, 64 x 64 avatars) the grid also scales each new one when it first
    // draws it, which the reference did once when it loaded them.
    void scrollScreenfulsInTurn()
    {
        QFETCH(bool, siteSized);
        const QList<Video> list = videos(siteSized ? PictureSizes::site() : PictureSizes::card());
        GridList grid(list);
        ReferenceList reference(list);
        // With no suffix the keys are "grid, in turn" and "reference, in turn", matching the
        // second pair printed at cleanup.
        const QByteArray suffix = siteSized ? ", pictures at the site's size" : "";
        std::tie(bench::figures()["grid, in turn" + suffix], bench::figures()["reference, in turn" + suffix]) =
            bench::scrollInTurn(grid, reference, kPassesInTurn);
    }

private:
    QList<Video> videos(PictureSizes sizes)
    {
        // Lists are keyed by cover width only, so two picture sizes with the same cover width
        // would share one list.
        const QByteArray key = QByteArray::number(sizes.cover.width());
        if (!m_videos.contains(key))
            m_videos.insert(key, bench::distinctVideos(*m_site, kVideos, sizes));
        return m_videos.value(key);
    }

    std::unique_ptr<test::TestSite> m_site;
    QMap<QByteArray, QList<Video>> m_videos;
};

KAVEL_BENCH_MAIN(GridBenchmark)
#include "bench_grid.moc"
