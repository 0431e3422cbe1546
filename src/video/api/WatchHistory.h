#pragma once

#include <QVariantList>
#include <QVariantMap>

// The watch history: whole video details, oldest first, in the object cache under "VideoList".
// The play and live screens write it; the history screen reads and clears it.
namespace WatchHistory {

inline constexpr const char *cacheKey = "VideoList";

// Drops the first stored entry whose "id" reads as the same text as the detail's, then appends
// the detail. A stored value that is not a list counts as an empty history.
void append(const QVariantMap &detail);
QVariantList entries();
void clear();

} // namespace WatchHistory
