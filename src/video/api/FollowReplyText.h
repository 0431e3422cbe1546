#pragma once

#include <QString>

class SiteReply;

// What a follow reply tells the user, by its "code": -1 "不能粉自己哦", 8401 "你已经是 nickname 的粉丝",
// 0 "加入粉丝成功", 17 "用户不存在", any other code and no code the reply's own "msg".
QString followReplyText(const SiteReply &reply, const QString &nickname);
