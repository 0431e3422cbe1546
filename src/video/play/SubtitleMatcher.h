#pragma once

#include "video/play/SubtitleInfoFile.h"

#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

// What one clock report does to the subtitle strips.
struct SubtitleMatch {
    enum class Kind { Nothing, Show, Clear };
    Kind kind = Kind::Nothing;
    // What Show shows; null for an entry without text (the strips show, empty).
    QString text;

    static SubtitleMatch show(const QString &text) { return {Kind::Show, text}; }
    static SubtitleMatch clear() { return {Kind::Clear, {}}; }
};

// The match of the play time against the subtitles. It remembers the time it was last given, so a
// time reported twice in a row is matched once.
class SubtitleMatcher {
public:
    // No list, or an empty one: clear. Otherwise, walking in list order: before an entry's start,
    // clear; up to its end, show it; past it, go on. Past the last entry: clear.
    SubtitleMatch match(const SubtitleList *list, double time);
    double lastPlayingTime() const { return m_lastPlayingTime; }

private:
    double m_lastPlayingTime = 0;
};

// Runs the matches on one serial worker, over the list published last, which nobody changes once
// published, and hands each result to the main queue in the order the reports came. A result
// whose list has been replaced or dropped (publish, invalidate) since its report is not handed
// on, so no stale text shows; nor is one whose queue is gone.
class SubtitleMatchQueue : public QObject {
    Q_OBJECT
public:
    using Apply = std::function<void(const SubtitleMatch &match)>;

    explicit SubtitleMatchQueue(Apply apply, QObject *parent = nullptr);
    // Waits for the match that runs.
    ~SubtitleMatchQueue() override;

    // The list the next reports are matched against; nothing for none.
    void publish(std::optional<SubtitleList> list);
    // Reads a subtitle file off the main thread (a hostile one takes a good part of a second) and
    // publishes its list, unless another list has been published since.
    void publishFile(const QByteArray &xml);
    const SubtitleList *list() const { return m_list.get(); }
    // Results of reports made before now are dropped.
    void invalidate();
    // The video played to its end: results of reports made before now are dropped, and so is every
    // later report until the play time goes back before the last one reported (it plays again), so
    // that a clock tick at the end does not bring back a line that runs past it.
    void endOfVideo();
    // Main thread: the clock report of the play time.
    void post(double time);
    // Tests: returns once every report made so far has been matched (its result is then queued).
    void waitForDone();

private:
    Apply m_apply;
    QThreadPool m_worker;
    std::shared_ptr<SubtitleMatcher> m_matcher = std::make_shared<SubtitleMatcher>();
    std::shared_ptr<const SubtitleList> m_list;
    quint64 m_generation = 0;
    quint64 m_publications = 0;
    double m_lastPosted = 0;
    std::optional<double> m_endedAt;
};
