/*
 * Maps an uploader userType to its badge image name, or to an empty name for other types.
 */
#include "video/play/UserBadge.h"

using namespace Qt::StringLiterals;

QString userBadgeImageName(qint64 userType)
{
    switch (userType) {
    case 1:
        return u"videoPlay_user_auth.png"_s;
    case 2:
        return u"videoPlay_user_red.png"_s;
    case 3:
        return u"videoPlay_user_redVip.png"_s;
    default:
        return {};
    }
}
