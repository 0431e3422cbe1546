#pragma once

#include <QVariant>
#include <QVariantList>

#include <optional>

namespace kit {
class Context;
}

// A stack of playback records of the run (the current context), oldest first, kept in memory
// only. Records are opaque values; a pop hands out a copy.
class PlaybackHistoryMemoryCache {
public:
    static PlaybackHistoryMemoryCache &playbackMemoryCache();

    void pushPlaybackInfo(const QVariant &info);
    // The last record, removed; nothing on an empty stack.
    std::optional<QVariant> popPlaybackInfo();
    // Empties the stack; isBackPlaying keeps its value.
    void popAllPlaybackInfo();

    QVariantList videoCacheArray() const { return m_videoCacheArray; }
    bool isBackPlaying() const { return m_isBackPlaying; }
    void setIsBackPlaying(bool backPlaying) { m_isBackPlaying = backPlaying; }
    // The record the last pop handed out.
    std::optional<QVariant> returnPlaybackInfo() const { return m_returnPlaybackInfo; }

private:
    friend class kit::Context;
    PlaybackHistoryMemoryCache() = default;
    QVariantList m_videoCacheArray;
    bool m_isBackPlaying = false;
    std::optional<QVariant> m_returnPlaybackInfo;
};
