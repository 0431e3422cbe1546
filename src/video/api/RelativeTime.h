#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// The relative-time text of a Unix time (a number or a numeric text of seconds): the first
// non-zero calendar unit from the time to now, in the order year, month, week, day, hour, minute,
// as "%d年前", "%d个月前", "%d周前", "%d天前", "%d小时前", "%d分钟前"; "刚刚" under a minute. A time in
// the future gives that unit's count negative, in the same forms. now defaults to the clock's.
QString stringFrom1970TimeInterval(const QVariant &seconds);
QString stringFrom1970TimeInterval(const QVariant &seconds, const QDateTime &now);
