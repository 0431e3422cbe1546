/*
 * Matches the play time against subtitles on a worker thread. SubtitleMatchQueue holds the
 * published list and a generation counter. post hands each report to a one-thread pool, where a
 * shared SubtitleMatcher picks the entry. A result reaches the main queue only if no publish,
 * invalidate or endOfVideo has bumped the generation in between. publishFile parses on a global
 * queue and publishes on the main queue.
 */
#include "video/play/SubtitleMatcher.h"

#include "kit/core/Clock.h"
#include "kit/core/Guard.h"

SubtitleMatch SubtitleMatcher::match(const SubtitleList *list, double time)
{
    // Checked before the repeat test, so a missing list clears on every report and records no
    // time.
    if (!list || list->isEmpty())
        return SubtitleMatch::clear();
    // A repeated time gives Nothing, which post drops without posting to the main thread.
    if (time == m_lastPlayingTime)
        return {};
    m_lastPlayingTime = time;
    // The first entry starting after the time ends the walk. With entries 1–3 and 5–8, time 2
    // shows the first entry, time 4 clears at the second, and time 9 clears after the loop.
    for (const SubtitleEntry &entry : *list) {
        if (time < entry.start)
            return SubtitleMatch::clear();
        if (time <= entry.end)
            return SubtitleMatch::show(entry.text.value_or(QString()));
    }
    return SubtitleMatch::clear();
}

SubtitleMatchQueue::SubtitleMatchQueue(Apply apply, QObject *parent) : QObject(parent), m_apply(std::move(apply))
{
    // A single thread makes the pool serial, so matches run in report order and only one of them
    // touches the matcher's remembered time at a time.
    m_worker.setMaxThreadCount(1);
}

SubtitleMatchQueue::~SubtitleMatchQueue()
{
    // clear drops reports that have not started, and waitForDone waits for the one that is
    // running.
    m_worker.clear();
    m_worker.waitForDone();
}

void SubtitleMatchQueue::publish(std::optional<SubtitleList> list)
{
    // Queued matches capture this shared const copy by pointer, so a later publish never changes a
    // list that a running match is reading.
    m_list = list ? std::make_shared<const SubtitleList>(std::move(*list)) : nullptr;
    // publishFile compares this count to detect any publish made while it was parsing.
    ++m_publications;
    // A new list ends the hold that endOfVideo set.
    m_endedAt.reset();
    invalidate();
}

void SubtitleMatchQueue::publishFile(const QByteArray &xml)
{
    // Captures the publication count at the call. The parsed list is published only if no publish
    // happened meanwhile, so of two files begun together, the first to finish wins.
    const auto parsed = kit::guard(this, [this, publications = m_publications](
                                             const std::shared_ptr<std::optional<SubtitleList>> &list) {
        if (m_publications == publications)
            publish(std::move(*list));
    });
    kit::globalAsync([parsed, xml] {
        auto list = std::make_shared<std::optional<SubtitleList>>(SubtitleInfoFile::parse(xml));
        kit::mainAsync([parsed, list] { parsed(list); });
    });
}

void SubtitleMatchQueue::invalidate()
{
    ++m_generation;
}

void SubtitleMatchQueue::endOfVideo()
{
    // Holds the last posted time. Posts at or past it are ignored until one comes earlier, which
    // lifts the hold.
    m_endedAt = m_lastPosted;
    invalidate();
}

void SubtitleMatchQueue::post(double time)
{
    if (m_endedAt) {
        if (time >= *m_endedAt)
            return;
        m_endedAt.reset();
    }
    m_lastPosted = time;
    // Made here, on the main thread; the worker only carries it back.
    const auto matched = kit::guard(this, [this, generation = m_generation](const SubtitleMatch &result) {
        if (m_generation == generation && m_apply)
            m_apply(result);
    });
    // The list pointer is taken at post time, so the match uses the list current then. If a newer
    // list is published, the generation check drops the result.
    m_worker.start([matched, matcher = m_matcher, list = m_list, time] {
        const SubtitleMatch result = matcher->match(list.get(), time);
        if (result.kind == SubtitleMatch::Kind::Nothing)
            return;
        kit::mainAsync([matched, result] { matched(result); });
    });
}

void SubtitleMatchQueue::waitForDone()
{
    m_worker.waitForDone();
}
