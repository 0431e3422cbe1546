/*
 * Turns an error code into the user-facing Chinese text the app shows; make() bundles the code
 * with that text.
 */
#include "kit/http/Error.h"

using namespace Qt::StringLiterals;

namespace kit::http {

Error Error::make(int code, const QString &detail)
{
    return Error{code, errorDescription(code, detail)};
}

QString errorDescription(int code, const QString &detail)
{
    switch (code) {
    case BadUrl:
        return u"URL 无效。"_s;
    case TimedOut:
        return u"请求超时。"_s;
    case CannotFindHost:
        return u"未能找到使用指定主机名的服务器。"_s;
    case CannotConnectToHost:
        return u"未能连接到服务器。"_s;
    case NetworkConnectionLost:
        return u"网络连接已中断。"_s;
    case HTTPTooManyRedirects:
        return u"重定向次数过多。"_s;
    case DataLengthExceedsMaximum:
        return u"资源超出了最大大小。"_s;
    case NotConnectedToInternet:
        return u"似乎已断开与互联网的连接。"_s;
    case BadServerResponse:
        // Here detail carries the HTTP status, so 404 gives the text ending in 404.
        return u"请求失败：服务器返回状态码 %1"_s.arg(detail);
    case CannotDecodeContentData:
        return u"请求失败：不可接受的内容类型 %1"_s.arg(detail.isEmpty() ? u"（无）"_s : detail);
    case SecureConnectionFailed:
        return u"发生了 SSL 错误，无法建立与该服务器的安全连接。"_s;
    case InvalidJson:
        return u"未能读取数据，因为它的格式不正确。"_s;
    default:
        // Unknown and every unlisted code land here, with detail appended after the colon when
        // given.
        return detail.isEmpty() ? u"未知错误。"_s : u"未知错误：%1"_s.arg(detail);
    }
}

} // namespace kit::http
