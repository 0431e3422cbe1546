#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QMap>

#include <algorithm>
#include <cstdio>
#include <functional>

// A list scrolled from end to end a screenful at a time, each screenful timed from the offset's
// change until what it posted was delivered, deferred deletes run and the window painted; the
// benchmarks of the video grid and of the comments compare the app's list so with a plain-Qt one.
namespace bench {

struct Figures {
    double medianMs = 0;
    double p95Ms = 0;
    int screenfuls = 0;
};

inline QMap<QByteArray, Figures> &figures()
{
    static QMap<QByteArray, Figures> f;
    return f;
}

// Prints every row's figures, and list / reference ratios of the pairs of rows named.
inline void printFigures(const char *title, const QList<std::pair<QByteArray, QByteArray>> &pairs)
{
    std::printf("%s\n", title);
    for (auto it = figures().cbegin(); it != figures().cend(); ++it)
        std::printf("  %-56s median %6.3f ms  p95 %6.3f ms  (%d screenfuls a pass)\n", it.key().constData(),
                    it->medianMs, it->p95Ms, it->screenfuls);
    for (const auto &[list, reference] : pairs) {
        const Figures a = figures().value(list);
        const Figures b = figures().value(reference);
        if (a.medianMs > 0 && b.medianMs > 0)
            std::printf("  %s / %s: median %.2f x, p95 %.2f x\n", list.constData(), reference.constData(),
                        a.medianMs / b.medianMs, a.p95Ms / b.p95Ms);
    }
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

// One screenful: the offset moved, what that posted delivered (picture completions, layout, the
// window's update), deferred deletes run, and whatever is still dirty painted. Not inlined, so
// that a profiler can collect it alone (valgrind --toggle-collect='*::screenful(*').
[[gnu::noinline]] inline qint64 screenful(const std::function<void()> &move)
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
    // Before each screenful, not timed: what has arrived by the time it comes into sight.
    std::function<void(int)> prepare = [](int) {};
    QList<qint64> samples;
    int passes = 0;

    // Down to the bottom, then back to the top (not timed); recorded unless it warms the caches.
    void pass(const PaintCounter &counter, bool record)
    {
        for (int y = height; y <= contentHeight - height; y += height) {
            prepare(y);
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

// One list alone, its passes after an uncounted one (which warms its caches). Run one row of a
// benchmark per process to compare the lists' peak memory.
template <class List>
Figures scrollAlone(List &list, int passes)
{
    PaintCounter counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    Scroll scroll = list.scroll();
    for (int pass = 0; pass <= passes; ++pass)
        scroll.pass(counter, pass > 0);
    return scroll.figures();
}

// Two lists' passes taking turns (which goes first alternates), after one uncounted pass each,
// so that a change in the machine's load between them weighs on both alike.
template <class List, class Reference>
std::pair<Figures, Figures> scrollInTurn(List &list, Reference &reference, int passes)
{
    PaintCounter counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    Scroll a = list.scroll();
    Scroll b = reference.scroll();
    a.pass(counter, false);
    b.pass(counter, false);
    for (int pass = 0; pass < passes; ++pass) {
        Scroll &first = pass % 2 ? b : a;
        Scroll &second = pass % 2 ? a : b;
        first.pass(counter, true);
        second.pass(counter, true);
    }
    return {a.figures(), b.figures()};
}

} // namespace bench
