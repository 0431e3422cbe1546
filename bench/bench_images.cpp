#include "BenchFigures.h"
#include "BenchMain.h"

#include "support/TestSite.h"

#include "kit/core/Clock.h"
#include "kit/core/Paths.h"
#include "kit/http/Client.h"
#include "kit/http/Reachability.h"
#include "kit/http/WebImageLoader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPixmap>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <functional>
#include <map>

using namespace Qt::StringLiterals;

// Covers arriving as a fresh feed asks for them: two screenfuls of the sample site's covers, each
// at an address never loaded before (a first launch, or a feed scrolled to new videos), then the
// same addresses again from the disk cache with the memory cache empty (a later launch). The
// image loader beside the way it worked before, in turn in one process.
namespace {

constexpr int kCovers = 24;

using Load = std::function<void(const QString &url, std::function<void(const QPixmap &)> done)>;

// The way it was: a file found on disk read and decoded on the UI thread, a reply decoded there and
// its cache file written there, synced to the disk before the picture went on.
class OnTheUiThread {
public:
    explicit OnTheUiThread(kit::http::Client *client) : m_client(client) {}

    void load(const QString &url, std::function<void(const QPixmap &)> done)
    {
        const QString path = QDir(kit::dataDirectory()).filePath(
            u"Caches/before/"_s + QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex()));
        kit::mainAsync([this, url, path, done] {
            QFile file(path);
            QPixmap pixmap;
            if (file.open(QIODevice::ReadOnly) && pixmap.loadFromData(file.readAll())) {
                done(pixmap);
                return;
            }
            m_client->send(kit::http::Request::get(url, kit::http::ReplyKind::Raw), nullptr,
                           [path, done](const kit::http::Response &response) {
                               QPixmap pixmap;
                               if (pixmap.loadFromData(response.data))
                                   kit::writeFileAtomically(path, response.data);
                               done(pixmap);
                           },
                           [done](const kit::http::Response &, const kit::http::Error &) { done({}); });
        });
    }

private:
    kit::http::Client *m_client;
};

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Sample {
    double arrivalMs = 0; // from the first load asked to the last picture in hand
    double stallMs = 0;   // the longest the UI loop went without a turn meanwhile
    double uiCpuMs = 0;   // CPU time of the UI thread meanwhile
};

// Loads every address at once and waits for all of them; a 1 ms timer's ticks tell how long the
// UI loop was kept from turning.
Sample loadAll(const Load &load, const QStringList &urls)
{
    Sample sample;
    QEventLoop loop;
    QElapsedTimer clock;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    qint64 lastTick = 0;
    qint64 longest = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - lastTick);
        lastTick = now;
    });
    int arrived = 0;
    int pictures = 0;
    const double cpuBefore = threadCpuMs();
    clock.start();
    tick.start();
    for (const QString &url : urls) {
        load(url, [&](const QPixmap &pixmap) {
            pictures += pixmap.isNull() ? 0 : 1;
            if (++arrived == urls.size())
                loop.quit();
        });
    }
    loop.exec();
    sample.arrivalMs = double(clock.nsecsElapsed()) / 1e6;
    longest = std::max(longest, clock.nsecsElapsed() - lastTick);
    sample.uiCpuMs = threadCpuMs() - cpuBefore;
    sample.stallMs = double(longest) / 1e6;
    tick.stop();
    if (pictures != urls.size())
        qFatal("%d of %lld pictures arrived", pictures, static_cast<long long>(urls.size()));
    // What the workers still write is not part of the arrival.
    QThreadPool::globalInstance()->waitForDone();
    return sample;
}

} // namespace

class ImagesBenchmark : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        bench::drainEvents();
        bench::resetPeakMemory();
    }
    void cleanup() { bench::recordPeakMemory(); }

    void coversInTurn()
    {
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
        test::TestSite site;
        kit::http::Client client;
        QStringList covers = QDir(QString::fromUtf8(KAVEL_BENCH_SITE_DATA) + u"/static/thumb"_s).entryList({u"*.jpg"_s});
        covers = covers.mid(0, kCovers);
        const int rounds = qEnvironmentVariableIsSet("KAVEL_BENCH_ROUNDS") ? qEnvironmentVariableIntValue("KAVEL_BENCH_ROUNDS") : 21;
        const QByteArray loadBefore = bench::loadAverage();

        const char *const ways[] = {"image loader", "on the UI thread (before)"};
        const char *const phases[] = {"from the site", "from the disk"};
        std::map<std::pair<int, int>, QList<Sample>> samples; // (way, phase)
        for (int round = -1; round < rounds; ++round) { // round -1 warms up and is not counted
            for (int turn = 0; turn < 2; ++turn) {
                const int way = (turn + round + 2) % 2;
                QStringList urls;
                for (const QString &cover : covers)
                    urls << site.url(u"/static/thumb/%1?round=%2&way=%3"_s.arg(cover).arg(round).arg(way));
                for (int phase = 0; phase < 2; ++phase) {
                    // A new loader each time: its memory holds nothing yet.
                    kit::WebImageLoader loader(&client);
                    OnTheUiThread before(&client);
                    const Load load = way == 0 ? Load([&](const QString &url, auto done) { loader.load(url, nullptr, done); })
                                               : Load([&](const QString &url, auto done) { before.load(url, done); });
                    const Sample sample = loadAll(load, urls);
                    if (round >= 0)
                        samples[{way, phase}].append(sample);
                }
            }
        }

        std::printf("%d COVERS AT ONCE, %d rounds in turn; load average before: %s, after: %s\n", kCovers, rounds,
                    loadBefore.constData(), bench::loadAverage().constData());
        for (int phase = 0; phase < 2; ++phase) {
            for (int way = 0; way < 2; ++way) {
                const QList<Sample> &list = samples[{way, phase}];
                QList<double> arrival, stall, cpu;
                for (const Sample &s : list) {
                    arrival << s.arrivalMs;
                    stall << s.stallMs;
                    cpu << s.uiCpuMs;
                }
                std::printf("  %-14s %-26s median: all arrived %7.2f ms, longest UI stall %6.2f ms, UI thread CPU %6.2f ms\n",
                            phases[phase], ways[way], bench::median(arrival), bench::median(stall), bench::median(cpu));
            }
        }
    }
};

KAVEL_BENCH_MAIN(ImagesBenchmark)
#include "bench_images.moc"
