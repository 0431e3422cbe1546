#pragma once

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// The watch history: the videos opened, oldest first, in the object cache under "VideoList". The
// play and live screens write it; the history screen reads and clears it. It has no length limit,
// so each entry is kept small: of a video's detail only what the history's grid reads, each text
// bounded.
namespace WatchHistory {

inline constexpr const char *cacheKey = "VideoList";
// UTF-16 units of one stored text: more than any title the grid shows or any address the site
// gives; a longer text is cut, an ellipsis in place of the rest.
inline constexpr qsizetype kMaxTextLength = 2048;

// The keys of a detail that are stored: those the grid of the history screen reads.
const QStringList &storedKeys();
// What is stored of a detail: its stored keys whose values are texts (bounded), numbers, truth
// values or null.
QVariantMap storedEntry(const QVariantMap &detail);

// Drops the first stored entry whose "id" reads as the same text as the detail's, then appends
// what is stored of the detail. Entries written whole by earlier versions are made small as well.
// A stored value that is not a list counts as an empty history.
void append(const QVariantMap &detail);
QVariantList entries();
void clear();

} // namespace WatchHistory
