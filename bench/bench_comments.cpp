/*
 * Times the play screen's comment list against a plain QListView showing the same 1000 comments,
 * and times a next page of ten arriving at lists of several lengths. initTestCase builds the
 * comments once, registering each avatar with the in-process test site; init empties the event
 * queue and restarts the peak memory count, and cleanup records it. Each scrolling row stores its
 * Figures in bench::figures() under a fixed name, and cleanupTestCase prints them and divides the
 * pairs it names, so those names must match. appendPage reports its median through QTest rather
 * than into figures().
 */
#include "BenchMain.h"
#include "Screenfuls.h"

#include "support/TestSite.h"

#include "kit/http/WebImageLoader.h"
#include "kit/lists/ListEngine.h"
#include "kit/lists/TableView.h"
#include "kit/webimage/WebImageBinding.h"
#include "video/comments/CommentTableViewCell.h"

#include <QAbstractListModel>
#include <QBuffer>
#include <QCache>
#include <QDateTime>
#include <QElapsedTimer>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

// The play screen's comment list scrolled from end to end a screenful at a time, beside a plain-Qt
// list of the same rows, and the cost of a next page arriving at lists of several lengths.
namespace {

using bench::Scroll;

// appendPage reads comments up to shown + kPageSize - 1, so the largest shown row (990) plus
// kPageSize must stay within kComments: 990 + 10 reaches index 999.
constexpr int kComments = 1000;
constexpr int kCommenters = 300;
// Counted passes; each scroll also runs one uncounted pass first. scrollInTurn alternates which
// list goes first on pass % 2, so an even kPassesInTurn lets each go first equally often (5 times
// for 10).
constexpr int kPasses = 5;
constexpr int kPassesInTurn = 10;
constexpr int kPageSize = 10;
// The comment table of the play screen on a 568-point screen: under the 185-point player, above
// the 44-point comment bar.
const QSize kTable(320, 339);
// The clock relativeTime measures from. Comment times are derived from it, so the age a row shows
// depends only on its index and not on when the benchmark runs.
const qint64 kNow = 1405400000;

// avatar is the site address the app's list loads; avatarBytes is the PNG the site answers, which
// the reference decodes directly without a request.
struct Comment {
    QString nick, comment, avatar;
    qint64 time = 0;
    QByteArray avatarBytes;
};

// A picture of its own for commenter i, at the size the row shows it.
QByteArray avatarOf(int i)
{
    // Drawn at 36 x 36, the size both lists draw it. The hue (i * 137) % 360 differs for every one
    // of the 300 commenters because 137 is prime to 360.
    QImage image(36, 36, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsv((i * 137) % 360, 160, 220));
    p.drawEllipse(QRectF(0, 0, 36, 36));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(8 + i % 9, 6 + i % 7, 12, 12));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Comments shaped as the sample site's are: most a line long, a third two lines, one in ten long,
// a quarter of them replies ("回复" a name and a full-width colon); every text its own (numbered),
// from kCommenters commenters, each with a name and an avatar of their own, newest first.
QList<Comment> distinctComments(test::TestSite &site)
{
    static const QStringList shortOnes{u"小鱼的声音好好听"_s, u"求出第二章！"_s, u"打卡，每期必看"_s, u"前排支持"_s,
                                       u"哈哈哈哈最后那一下"_s, u"萌新表示看懂了一半"_s, u"已三连"_s};
    static const QStringList longerOnes{u"第三个技能的时机学到了，下次试试"_s, u"冰龙二阶段那里能再慢一点吗，没看清"_s,
                                        u"解说讲得太清楚了，终于过了第一章！"_s, u"背景音乐叫什么名字？求告知，谢谢"_s};
    static const QString longest = u"这个走位我学不来。冰龙二阶段的吐息范围太大了，我每次都贴着左边的柱子走，结果还是被冰柱"
                                   u"砸中；看了三遍视频才发现要提前一步往右后方撤，等吐息结束再回头输出。"_s;
    static const QStringList names{u"冰龙快倒下"_s, u"路过的剑魂"_s, u"暴走萌新"_s, u"小明+战队"_s, u"阿狸不是狐狸"_s,
                                   u"今天也要上分"_s};
    QList<Comment> comments;
    QList<QByteArray> avatars;
    for (int c = 0; c < kCommenters; ++c)
        avatars << avatarOf(c);
    for (int i = 0; i < kComments; ++i) {
        // 7 is prime to 300, so each run of 300 comments names every commenter once. For example,
        // i = 43 gives 301 % 300 = 1.
        const int commenter = (i * 7) % kCommenters;
        QString text;
        // The long case is tested first, so it wins where both rules hold: i = 19 is long even
        // though 19 % 3 == 1, while i = 4 takes longerOnes.at(0).
        if (i % 10 == 9)
            text = longest + u" #%1"_s.arg(i);
        else if (i % 3 == 1)
            text = longerOnes.at(i % longerOnes.size()) + u" #%1"_s.arg(i);
        else
            text = shortOnes.at(i % shortOnes.size()) + u" #%1"_s.arg(i);
        // A reply prefix wraps the numbered text. For i = 2 it is names.at(2) followed by 6, so
        // CommentDelegate can grey exactly what lies between 回复 and the full-width colon.
        if (i % 4 == 2)
            text = u"回复%1%2：%3"_s.arg(names.at(i % names.size())).arg((i * 3) % kCommenters).arg(text);
        const QString path = u"/static/bench/commenter-%1.png"_s.arg(commenter);
        // Commenters repeat every 300 comments, so the same path is registered again with the same
        // bytes about three times.
        site.respond(path, avatars.at(commenter), "image/png");
        // For example, i = 6 is 37 * 6 + 1 * 86400 seconds old, which relativeTime shows as 1天前.
        // The day term of (i % 5) days means later indices are not always older.
        comments.append({names.at(commenter % names.size()) + QString::number(commenter), text, site.url(path),
                         kNow - 37 * i - (i % 5) * 86400, avatars.at(commenter)});
    }
    return comments;
}

// The id is unique per comment, while bid repeats every kCommenters so that it follows the
// commenter.
QVariantMap entryOf(const Comment &c, int index)
{
    return {{u"id"_s, QString::number(900000 + index)}, {u"bid"_s, QString::number(40000 + index % kCommenters)},
            {u"nick"_s, c.nick}, {u"big"_s, c.avatar}, {u"comment"_s, c.comment}, {u"time"_s, c.time}};
}

// The app's list: a table whose rows are the play screen's comment rows, filled and measured as
// the screen does (no row being answered).
class CommentRows : public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    QVariantList entries;

    int numberOfRowsInSection(kit::TableView *, int) override { return int(entries.size()); }
    kit::TableViewCell *cellForRowAtIndexPath(kit::TableView *table, const kit::IndexPath &path) override
    {
        auto *cell = table->dequeueReusableCell<CommentTableViewCell>(CommentTableViewCell::reuseIdentifier);
        if (!cell)
            cell = new CommentTableViewCell(kit::TableViewCell::Style::Default, CommentTableViewCell::reuseIdentifier);
        // entries holds QVariantMaps, so every call converts its row with toMap() before filling
        // the reused or new cell.
        cell->fillWithComment(entries.at(path.row).toMap(), path.row, -1);
        return cell;
    }
    double heightForRowAtIndexPath(kit::TableView *, const kit::IndexPath &path) override
    {
        // Measured from the same entry the cell is filled from, so a row's height and its contents
        // cannot disagree.
        return CommentTableViewCell::heightForComment(entries.at(path.row).toMap());
    }
};

struct CommentList {
    QWidget window;
    kit::TableView *table;
    CommentRows rows;
    QList<Comment> comments;

    // Only the first shown comments become rows, while comments keeps all of them, because
    // loadAvatars indexes it by row. The window is shown and exposed before reloadData, so the
    // first layout happens in a visible window.
    explicit CommentList(const QList<Comment> &list, int shown) : comments(list)
    {
        window.resize(kTable);
        table = new kit::TableView(QRectF(QPointF(0, 0), kTable), &window);
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        table->setSeparatorStyle(kit::TableView::SeparatorStyle::None);
        for (int i = 0; i < shown; ++i)
            rows.entries << entryOf(list.at(i), i);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("the comment list was not shown");
        table->reloadData();
    }
    Scroll scroll()
    {
        Scroll s;
        s.height = kTable.height();
        // Read after reloadData, which the constructor has already called, so it covers every row
        // currently in entries.
        s.contentHeight = int(table->contentSize().height());
        s.move = [this](int y) { table->setContentOffset(QPointF(0, y)); };
        s.prepare = [this](int y) { loadAvatars(y); };
        return s;
    }
    // The avatars of the rows around the screenful at y in the loader's memory, as once arrived.
    void loadAvatars(int y)
    {
        // Rows within this many points above or below the screenful count as near, matching the
        // margin the list engine keeps rows alive in, plus one screen.
        const double margin = kTable.height() * (kit::ListEngine::kLiveMargin + 1);
        int pending = 0;
        for (int row = 0; row < rows.entries.size(); ++row) {
            const QRectF rect = table->rectForRowAtIndexPath(kit::IndexPath(0, row));
            if (rect.bottom() < y - margin || rect.top() > y + kTable.height() + margin)
                continue;
            ++pending;
            // The callback counts down the shared counter. The wait below ends only once every
            // requested avatar has called back, so a load that never answers would hold the
            // benchmark here.
            kit::WebImageBinding::loader().load(comments.at(row).avatar, table, [&pending](const QPixmap &) { --pending; });
        }
        while (pending > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

// The reference: the same rows as a plain Qt list paints them, each text laid out when painted,
// row heights by the same rule, avatars rounded once when they arrived.
class CommentModel : public QAbstractListModel {
public:
    // data() returns nothing. CommentDelegate reads comments and avatars through at() and avatar()
    // instead of through model roles.
    explicit CommentModel(QList<Comment> comments) : m_comments(std::move(comments)) {}
    int rowCount(const QModelIndex &) const override { return int(m_comments.size()); }
    QVariant data(const QModelIndex &, int) const override { return {}; }
    const Comment &at(int row) const { return m_comments.at(row); }
    QPixmap avatar(int row) const
    {
        // An empty pixmap until arrive() ran for the row, so a row painted before then draws no
        // avatar.
        const QPixmap *kept = m_avatars.object(m_comments.at(row).avatar);
        return kept ? *kept : QPixmap();
    }
    void arrive(int row)
    {
        const Comment &c = m_comments.at(row);
        // The cache is keyed on the address, so each commenter's avatar is decoded and rounded
        // once, however many comments share it.
        if (m_avatars.contains(c.avatar))
            return;
        QPixmap picture;
        picture.loadFromData(c.avatarBytes);
        QPixmap round(36, 36);
        round.fill(Qt::transparent);
        QPainter p(&round);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath circle;
        circle.addEllipse(QRectF(0, 0, 36, 36));
        p.setClipPath(circle);
        p.drawPixmap(0, 0, picture);
        p.end();
        // Cost 5184 bytes against a 32 MiB budget, so about 6472 avatars fit. All 300 stay without
        // eviction.
        m_avatars.insert(c.avatar, new QPixmap(round), 36 * 36 * 4);
    }

private:
    QList<Comment> m_comments;
    QCache<QString, QPixmap> m_avatars{32 * 1024 * 1024};
};

QFont pixelFont(int pixels)
{
    QFont f(u"WenQuanYi Micro Hei"_s);
    f.setPixelSize(pixels);
    return f;
}

// Whole units, rounded down, from the largest unit reached. For example, 185 seconds gives 3分钟前,
// 86437 gives 1天前, and 0 gives 刚刚.
QString relativeTime(qint64 time)
{
    const qint64 seconds = kNow - time;
    if (seconds >= 86400)
        return u"%1天前"_s.arg(seconds / 86400);
    if (seconds >= 3600)
        return u"%1小时前"_s.arg(seconds / 3600);
    if (seconds >= 60)
        return u"%1分钟前"_s.arg(seconds / 60);
    return u"刚刚"_s;
}

class CommentDelegate : public QStyledItemDelegate {
public:
    explicit CommentDelegate(const CommentModel &model) : m_model(model) {}
    // Measured once a row and kept, as the app's table keeps its row heights: the list asks for
    // the size of every row it paints.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // fill() zeroes every kept height whenever the row count changes, so all rows are measured
        // again after one is added.
        if (m_heights.size() != m_model.rowCount({}))
            m_heights.fill(0, m_model.rowCount({}));
        int &height = m_heights[index.row()];
        if (height == 0) {
            const QString &text = m_model.at(index.row()).comment;
            // Line count is the text's single-line advance divided by the 215-point wrap width,
            // rounded up. An advance of 430 gives 2 lines and so (2 - 1) * 20 + 75 = 95.
            const int lines = int(std::ceil(QFontMetricsF(m_text).horizontalAdvance(text) / 215));
            height = (lines - 1) * 20 + 75;
        }
        return QSize(320, height);
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const Comment &c = m_model.at(index.row());
        const QRect r = option.rect;
        p->fillRect(r, Qt::white);
        p->drawPixmap(r.x() + 10, r.y() + 10, m_model.avatar(index.row()));
        p->setFont(m_name);
        p->setPen(QColor(0x3A, 0x7B, 0xD5));
        p->drawText(QRect(r.x() + 55, r.y() + 8, 150, 18), Qt::AlignLeft | Qt::AlignVCenter, c.nick);
        p->setFont(m_time);
        p->setPen(QColor(0x99, 0x99, 0x99));
        p->drawText(QRect(r.x() + 210, r.y() + 8, 100, 18), Qt::AlignRight | Qt::AlignVCenter, relativeTime(c.time));
        // The text wrapped in 215 with 3 between lines, a replied-to name grey.
        QTextLayout layout(c.comment, m_text);
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(wrap);
        const qsizetype reply = c.comment.indexOf(u"回复"_s);
        const qsizetype colon = c.comment.indexOf(u"："_s);
        // Requires at least one character between 回复 and the colon. grey starts after the two
        // characters of 回复 and stops just before the colon.
        if (reply >= 0 && colon > reply + 2) {
            QTextLayout::FormatRange grey;
            grey.start = int(reply + 2);
            grey.length = int(colon - reply - 2);
            grey.format.setForeground(QColor(123, 123, 123));
            layout.setFormats({grey});
        }
        layout.beginLayout();
        // Each line sits below the previous one's height plus 3 points.
        double y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(215);
            line.setPosition(QPointF(0, y));
            y += line.height() + 3;
        }
        layout.endLayout();
        p->setPen(Qt::black);
        layout.draw(p, QPointF(r.x() + 55, r.y() + 30));
    }

private:
    const CommentModel &m_model;
    mutable QList<int> m_heights;
    QFont m_name = pixelFont(13), m_time = pixelFont(11), m_text = pixelFont(14);
};

struct ReferenceList {
    QListView view;
    CommentModel model;
    // Declared after model, so model is constructed before delegate takes a reference to it.
    CommentDelegate delegate{model};

    explicit ReferenceList(const QList<Comment> &comments) : model(comments)
    {
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        // Per-pixel scrolling makes the scroll bar's value an offset in points, as the table's
        // content offset is.
        view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view.setFrameShape(QFrame::NoFrame);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.resize(kTable);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            qWarning("the reference was not shown");
        QCoreApplication::processEvents();
    }
    Scroll scroll()
    {
        QScrollBar *bar = view.verticalScrollBar();
        Scroll s;
        s.height = view.viewport()->height();
        // The bar's maximum is the content height less the viewport, so adding the viewport back
        // gives the whole content.
        s.contentHeight = bar->maximum() + view.viewport()->height();
        s.move = [bar](int y) { bar->setValue(y); };
        // prepare runs before move, so the viewport still shows the previous screenful. Taking
        // rows from one screen above to two below therefore covers the screenful about to come
        // into view, and y is not needed.
        s.prepare = [this](int y) {
            for (int row = 0; row < model.rowCount({}); ++row) {
                const QRect rect = view.visualRect(model.index(row));
                if (rect.bottom() >= -kTable.height() && rect.top() <= 2 * kTable.height())
                    model.arrive(row);
            }
            Q_UNUSED(y)
        };
        return s;
    }
};

} // namespace

class CommentsBenchmark : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        m_site = std::make_unique<test::TestSite>();
        m_site->pointSettingsHere();
        m_comments = distinctComments(*m_site);
    }

    void cleanupTestCase()
    {
        // Each pair divides the first row's medians and p95 by the second's, and is skipped if
        // either row has no figures yet.
        bench::printFigures("COMMENT SCROLL (1000 distinct comments, one screenful of 339 points a step)",
                            {{"comments", "reference"}, {"comments, in turn", "reference, in turn"}});
        m_site.reset();
    }

    void init()
    {
        // Drained before the reset, so objects an earlier function deleted late are freed before
        // the peak count restarts.
        bench::drainEvents();
        bench::resetPeakMemory();
    }
    void cleanup() { bench::recordPeakMemory(); }

    void scrollScreenfuls_data()
    {
        QTest::addColumn<bool>("kitList");
        QTest::newRow("comments") << true;
        QTest::newRow("reference") << false;
    }

    void scrollScreenfuls()
    {
        QFETCH(bool, kitList);
        if (kitList) {
            CommentList list(m_comments, kComments);
            bench::figures()["comments"] = bench::scrollAlone(list, kPasses);
        } else {
            ReferenceList reference(m_comments);
            bench::figures()["reference"] = bench::scrollAlone(reference, kPasses);
        }
    }

    void scrollScreenfulsInTurn()
    {
        CommentList list(m_comments, kComments);
        ReferenceList reference(m_comments);
        // std::tie writes the pair's two Figures into their two named entries.
        std::tie(bench::figures()["comments, in turn"], bench::figures()["reference, in turn"]) =
            bench::scrollInTurn(list, reference, kPassesInTurn);
    }

    void appendPage_data()
    {
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("wholeReload");
        // Each length is measured twice: once reloading from the first new row, and once reloading
        // the whole table.
        for (int shown : {10, 100, 990}) {
            QTest::addRow("next page to %d comments", shown) << shown << false;
            QTest::addRow("next page to %d comments, whole reload", shown) << shown << true;
        }
    }

    // A next page arrives while the list shows its top: from the table's reload to the painted
    // frame. As the screens reload, only the new rows are asked; a whole reload asks every row.
    void appendPage()
    {
        QFETCH(int, shown);
        QFETCH(bool, wholeReload);
        CommentList list(m_comments, shown);
        // Avatars are loaded and the first frame painted before any timing, so samples exclude
        // that work.
        list.loadAvatars(0);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QList<QVariantMap> page;
        for (int i = shown; i < shown + kPageSize; ++i)
            page << entryOf(m_comments.at(i), i);
        QList<qint64> samples;
        // 21 samples, so after sorting the median is the single middle one, at(10).
        for (int i = 0; i < 21; ++i) {
            // Untimed: the list is cut back to shown rows and reloaded, so each timed reload
            // starts from the same state and sees the same ten rows arrive.
            list.rows.entries.resize(shown);
            list.table->reloadData();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            for (const QVariantMap &entry : page)
                list.rows.entries << entry;
            samples << bench::screenful([&] {
                if (wholeReload)
                    list.table->reloadData();
                else
                    list.table->reloadRowsFrom(kit::IndexPath(0, shown));
            });
        }
        std::sort(samples.begin(), samples.end());
        // Reported to QTest as the benchmark's result in wall-time nanoseconds, replacing a
        // QBENCHMARK measurement.
        QTest::setBenchmarkResult(double(samples.at(samples.size() / 2)), QTest::WalltimeNanoseconds);
    }

private:
    std::unique_ptr<test::TestSite> m_site;
    QList<Comment> m_comments;
};

// Expands to main(), which runs CommentsBenchmark headless through bench::runBenchmark.
KAVEL_BENCH_MAIN(CommentsBenchmark)
#include "bench_comments.moc"
