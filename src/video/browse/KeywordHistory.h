#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>

// The search keywords the user ran, oldest first, in the object cache under "historyMark": at most
// six, no two equal. The results screen tells every search screen of each query it runs through
// "addSearchHistory", so a query started anywhere lands here.
namespace KeywordHistory {

inline constexpr const char *cacheKey = "historyMark";
inline constexpr const char *addSearchHistoryNotification = "addSearchHistory";
inline constexpr const char *searchTextKey = "searchText";
inline constexpr int limit = 6;

// A keyword already there moves to the end (every copy of it goes); a new one is appended, the
// oldest dropped first when six or more are there.
QStringList record(QStringList keywords, const QString &keyword);

// What the cache holds: its texts, the newest six at most. A value of another shape reads as no
// history.
QStringList stored();
void store(const QStringList &keywords);
void clear();

// The block of keyword buttons: 80 points high for one or two keywords, 30 more for each further
// row of two (six at most).
double blockHeight(int count);
// Keyword button i, two to a row (the history's and the hot keywords' alike).
QRectF buttonFrame(int index);

} // namespace KeywordHistory
