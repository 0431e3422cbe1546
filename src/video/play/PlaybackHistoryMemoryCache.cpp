/*
 * Implements the per-context stack of playback records. Each push sets isBackPlaying, and the pop
 * that leaves the stack empty clears it.
 */
#include "video/play/PlaybackHistoryMemoryCache.h"

#include "kit/core/Context.h"

PlaybackHistoryMemoryCache &PlaybackHistoryMemoryCache::playbackMemoryCache()
{
    return kit::Context::current().service<PlaybackHistoryMemoryCache>();
}

void PlaybackHistoryMemoryCache::pushPlaybackInfo(const QVariant &info)
{
    m_videoCacheArray.append(info);
    m_isBackPlaying = true;
}

std::optional<QVariant> PlaybackHistoryMemoryCache::popPlaybackInfo()
{
    // A pop on an empty stack resets the stored last result to nothing and clears isBackPlaying.
    m_returnPlaybackInfo = m_videoCacheArray.isEmpty() ? std::nullopt : std::optional<QVariant>(m_videoCacheArray.last());
    if (!m_videoCacheArray.isEmpty())
        m_videoCacheArray.removeLast();
    if (m_videoCacheArray.isEmpty())
        m_isBackPlaying = false;
    return m_returnPlaybackInfo;
}

void PlaybackHistoryMemoryCache::popAllPlaybackInfo()
{
    m_videoCacheArray.clear();
}
