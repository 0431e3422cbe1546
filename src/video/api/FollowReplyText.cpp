/*
 * Maps a follow reply's numeric code to the text shown to the user; with no code, or with an
 * unlisted one, the reply's own message is used.
 */
#include "video/api/FollowReplyText.h"

#include "net/SiteReply.h"

using namespace Qt::StringLiterals;

QString followReplyText(const SiteReply &reply, const QString &nickname)
{
    if (!reply.code())
        return reply.message();
    switch (*reply.code()) {
    case 0:
        return u"加入粉丝成功"_s;
    case -1:
        return u"不能粉自己哦"_s;
    case 8401:
        return u"你已经是 %1 的粉丝"_s.arg(nickname);
    case 17:
        return u"用户不存在"_s;
    default:
        return reply.message();
    }
}
