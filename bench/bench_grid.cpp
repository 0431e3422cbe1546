#include "BenchMain.h"

#include "support/TestSite.h"

#include "kit/controls/WebImageBinding.h"
#include "kit/core/Bundle.h"
#include "kit/http/WebImageLoader.h"
#include "kit/lists/CollectionView.h"
#include "video/browse/VideoListViewController.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>

#include <algorithm>
#include <functional>
#include <cstdio>

using namespace Qt::StringLiterals;

// The video grid scrolled from end to end a screenful at a time, each screenful painted, beside a
// plain-Qt list of the same cards: a QListView whose QStyledItemDelegate paints them.
namespace {

constexpr int kVideos = 1000;
constexpr int kPasses = 5;
constexpr int kPassesInTurn = 10;
const QSize kScreen(320, 568);

struct Video {
    QString title, game, nickname, cover, avatar;
    qint64 click = 0;
    qint64 fans = 0;
};

// The catalogue's videos, repeated up to kVideos, their pictures on the in-process site.
QList<Video> videos(const test::TestSite &site)
{
    QFile file(QString::fromLatin1(KAVEL_BENCH_SITE_DATA) + u"/browse/catalogue.json"_s);
    file.open(QIODevice::ReadOnly);
    const QJsonObject catalogue = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject uploaders = catalogue.value(u"uploaders"_s).toObject();
    QList<Video> all;
    const QJsonObject entries = catalogue.value(u"videos"_s).toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const QJsonObject v = it.value().toObject();
        const QJsonObject u = uploaders.value(v.value(u"bid"_s).toString()).toObject();
        all.append({v.value(u"title"_s).toString(), v.value(u"game"_s).toString(), u.value(u"nickname"_s).toString(),
                    site.url(u"/static/thumb/%1.jpg"_s.arg(it.key())),
                    site.url(u"/static/avatar/%1.png"_s.arg(v.value(u"bid"_s).toString())),
                    v.value(u"click"_s).toInteger(), u.value(u"fansCount"_s).toInteger()});
    }
    QList<Video> out;
    for (int i = 0; i < kVideos; ++i)
        out.append(all.at(i % all.size()));
    return out;
}

QVariantList videoItems(const QList<Video> &list)
{
    QVariantList items;
    for (const Video &v : list)
        items << QVariantMap{{u"title"_s, v.title}, {u"game"_s, v.game}, {u"gameid"_s, u"1"_s},
                             {u"click"_s, v.click}, {u"nickname"_s, v.nickname}, {u"fansCount"_s, v.fans},
                             {u"big"_s, v.cover}, {u"userPic"_s, v.avatar}, {u"bid"_s, u"30001"_s}};
    return items;
}

// The reference: the same card as a plain Qt app paints it, its pictures scaled once when loaded.
class CardModel : public QAbstractListModel {
public:
    enum Role { CardRole = Qt::UserRole + 1 };
    CardModel(QList<Video> videos, QMap<QString, QPixmap> covers, QMap<QString, QPixmap> avatars)
        : m_videos(std::move(videos)), m_covers(std::move(covers)), m_avatars(std::move(avatars))
    {
    }
    int rowCount(const QModelIndex &) const override { return int(m_videos.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const Video &v = m_videos.at(index.row());
        switch (role) {
        case Qt::DisplayRole: return v.title;
        case Qt::DecorationRole: return m_covers.value(v.cover);
        case CardRole + 1: return m_avatars.value(v.avatar);
        case CardRole + 2: return v.game;
        case CardRole + 3: return v.nickname;
        case CardRole + 4: return v.click;
        case CardRole + 5: return v.fans;
        default: return {};
        }
    }

private:
    QList<Video> m_videos;
    QMap<QString, QPixmap> m_covers;
    QMap<QString, QPixmap> m_avatars;
};

class CardDelegate : public QStyledItemDelegate {
public:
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
        const qint64 click = index.data(CardModel::CardRole + 4).toLongLong();
        const QString count = click < 100001 ? QString::number(click)
                                             : QString::asprintf("%0.1f", double(click) / 10000.0) + u"万"_s;
        p->setFont(m_count);
        p->setPen(QColor(0x99, 0x99, 0x99));
        const QRect countRect(r.x() + 86, r.y() + 93, 54, 20);
        p->drawText(countRect, Qt::AlignRight | Qt::AlignVCenter, count);
        const int countWidth = p->fontMetrics().horizontalAdvance(count);
        p->drawPixmap(countRect.right() - countWidth - 14, r.y() + 97, m_playIcon);
        p->setFont(m_title);
        p->setPen(QColor(0x33, 0x33, 0x33));
        p->drawText(QRect(r.x() + 4, r.y() + 114, 136, 34), Qt::TextWordWrap, index.data().toString());
        p->drawPixmap(r.x() + 4, r.y() + 158, index.data(CardModel::CardRole + 1).value<QPixmap>());
        p->setFont(m_small);
        p->setPen(QColor(0x55, 0x55, 0x55));
        p->drawText(QRect(r.x() + 38, r.y() + 158, 102, 16), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data(CardModel::CardRole + 3).toString());
        p->setFont(m_fans);
        p->setPen(QColor(0x99, 0x99, 0x99));
        p->drawText(QRect(r.x() + 38, r.y() + 174, 102, 14), Qt::AlignLeft | Qt::AlignVCenter,
                    u"粉丝:"_s + QString::number(index.data(CardModel::CardRole + 5).toLongLong()));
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
    QPixmap m_playIcon = kit::Bundle::mainBundle().image(u"video_play_count"_s).scaled(12, 12);
};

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

struct Figures {
    double medianMs = 0;
    double p95Ms = 0;
    int screenfuls = 0;
};

QMap<QByteArray, Figures> &figures()
{
    static QMap<QByteArray, Figures> f;
    return f;
}

// Counts the paint events of every widget, so a screenful that painted nothing shows.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// One screenful: the offset moved, what that posted delivered (picture completions, layout,
// the window's update), deferred deletes run, and whatever is still dirty painted.
template <class Move>
qint64 screenful(Move move)
{
    QElapsedTimer timer;
    timer.start();
    move();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    return timer.nsecsElapsed();
}

// One list scrolled from end to end a screenful at a time, its screenfuls timed.
struct Scroll {
    int height = 0;
    int contentHeight = 0;
    std::function<void(int)> move;
    QList<qint64> samples;
    int passes = 0;

    // Down to the bottom, then back to the top (not timed); recorded unless it warms the caches.
    void pass(const PaintCounter &counter, bool record)
    {
        for (int y = height; y <= contentHeight - height; y += height) {
            const int before = counter.paints;
            const qint64 ns = screenful([&] { move(y); });
            if (counter.paints == before)
                qWarning("a screenful painted nothing");
            if (record)
                samples << ns;
        }
        passes += record ? 1 : 0;
        move(0);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }

    Figures figures() const
    {
        QList<qint64> sorted = samples;
        std::sort(sorted.begin(), sorted.end());
        Figures f;
        f.screenfuls = passes ? int(sorted.size() / passes) : 0;
        f.medianMs = sorted.at(sorted.size() / 2) / 1e6;
        f.p95Ms = sorted.at(std::min<qsizetype>(sorted.size() - 1, sorted.size() * 95 / 100)) / 1e6;
        return f;
    }
};

// The app's grid of cards in a window of the screen's size.
struct GridList {
    VideoListViewController controller;

    explicit GridList(const QVariantList &items)
    {
        kit::View *window = controller.view();
        window->resize(kScreen);
        window->show();
        QTest::qWaitForWindowExposed(window);
        controller.setDataArray(items);
        controller.reloadData();
    }
    Scroll scroll()
    {
        kit::CollectionView *list = controller.collectionView();
        return {kScreen.height(), int(list->contentSize().height()),
                [list](int y) { list->setContentOffset(QPointF(0, y)); }, {}, 0};
    }
};

// Plain Qt: the same cards painted by a QStyledItemDelegate in a QListView.
struct ReferenceList {
    QListView view;
    CardModel model;
    CardDelegate delegate;

    ReferenceList(const QList<Video> &videos, const QMap<QString, QPixmap> &covers,
                  const QMap<QString, QPixmap> &avatars)
        : model(videos, covers, avatars)
    {
        view.setModel(&model);
        view.setItemDelegate(&delegate);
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
        QTest::qWaitForWindowExposed(&view);
        QCoreApplication::processEvents();
    }
    Scroll scroll()
    {
        QScrollBar *bar = view.verticalScrollBar();
        return {view.viewport()->height(), bar->maximum() + view.viewport()->height(),
                [bar](int y) { bar->setValue(y); }, {}, 0};
    }
};

} // namespace

class GridBenchmark : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        m_site = std::make_unique<test::TestSite>();
        m_site->pointSettingsHere();
        m_videos = videos(*m_site);
        // Every picture in the loader's memory, as after the first screenfuls of a real run.
        kit::WebImageLoader &loader = kit::WebImageBinding::loader();
        int pending = 0;
        for (const Video &v : m_videos.mid(0, 60)) {
            for (const QString &url : {v.cover, v.avatar}) {
                if (m_covers.contains(url) || m_avatars.contains(url))
                    continue;
                ++pending;
                const bool cover = url == v.cover;
                loader.load(url, this, [this, url, cover, &pending](const QPixmap &pixmap) {
                    --pending;
                    if (cover)
                        m_covers.insert(url, pixmap.scaled(144, 90, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
                    else
                        m_avatars.insert(url, rounded(pixmap, 30));
                });
                (cover ? m_covers : m_avatars).insert(url, QPixmap());
            }
        }
        QVERIFY(QTest::qWaitFor([&] { return pending == 0; }, 10000));
    }

    void cleanupTestCase()
    {
        std::printf("GRID SCROLL (%d videos, one screenful of %d points a step, %d passes)\n", kVideos,
                    kScreen.height(), kPasses);
        for (auto it = figures().cbegin(); it != figures().cend(); ++it)
            std::printf("  %-48s median %6.3f ms  p95 %6.3f ms  (%d screenfuls a pass)\n", it.key().constData(),
                        it->medianMs, it->p95Ms, it->screenfuls);
        auto ratio = [](const char *label, const QByteArray &gridRow, const QByteArray &referenceRow) {
            const Figures grid = figures().value(gridRow);
            const Figures reference = figures().value(referenceRow);
            if (grid.medianMs > 0 && reference.medianMs > 0)
                std::printf("  %s: median %.2f x, p95 %.2f x\n", label, grid.medianMs / reference.medianMs,
                            grid.p95Ms / reference.p95Ms);
        };
        ratio("grid / reference", "grid", "reference");
        ratio("grid / reference, in turn", "grid, in turn", "reference, in turn");
        m_site.reset();
    }

    void init()
    {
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

    void scrollScreenfuls()
    {
        QFETCH(bool, kitGrid);
        PaintCounter counter;
        QCoreApplication::instance()->installEventFilter(&counter);
        std::unique_ptr<GridList> grid;
        std::unique_ptr<ReferenceList> reference;
        if (kitGrid)
            grid = std::make_unique<GridList>(videoItems(m_videos));
        else
            reference = std::make_unique<ReferenceList>(m_videos, m_covers, m_avatars);
        Scroll scroll = kitGrid ? grid->scroll() : reference->scroll();
        for (int pass = 0; pass <= kPasses; ++pass)
            scroll.pass(counter, pass > 0);
        figures()[kitGrid ? "grid" : "reference"] = scroll.figures();
    }

    // Both lists at once, their passes taking turns (which goes first alternates), so that a
    // change in the machine's load between them weighs on both alike.
    void scrollScreenfulsInTurn()
    {
        PaintCounter counter;
        QCoreApplication::instance()->installEventFilter(&counter);
        GridList grid(videoItems(m_videos));
        ReferenceList reference(m_videos, m_covers, m_avatars);
        Scroll gridScroll = grid.scroll();
        Scroll referenceScroll = reference.scroll();
        gridScroll.pass(counter, false);
        referenceScroll.pass(counter, false);
        for (int pass = 0; pass < kPassesInTurn; ++pass) {
            Scroll &first = pass % 2 ? referenceScroll : gridScroll;
            Scroll &second = pass % 2 ? gridScroll : referenceScroll;
            first.pass(counter, true);
            second.pass(counter, true);
        }
        figures()["grid, in turn"] = gridScroll.figures();
        figures()["reference, in turn"] = referenceScroll.figures();
    }

private:
    std::unique_ptr<test::TestSite> m_site;
    QList<Video> m_videos;
    QMap<QString, QPixmap> m_covers;
    QMap<QString, QPixmap> m_avatars;
};

KAVEL_BENCH_MAIN(GridBenchmark)
#include "bench_grid.moc"
