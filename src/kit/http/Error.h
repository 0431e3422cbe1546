#pragma once

#include <QString>

namespace kit::http {

// The platform's error codes, kept so that callers can compare with the numbers they know.
enum ErrorCode : int {
    Unknown = -1,
    BadUrl = -1000,
    TimedOut = -1001,
    CannotFindHost = -1003,
    CannotConnectToHost = -1004,
    NetworkConnectionLost = -1005,
    HTTPTooManyRedirects = -1007,
    NotConnectedToInternet = -1009,
    BadServerResponse = -1011,    // a status >= 400
    CannotDecodeContentData = -1016, // a content type the request does not accept
    DataLengthExceedsMaximum = -1103, // a body past the request's limit
    SecureConnectionFailed = -1200,
    InvalidJson = 3840,
};

struct Error {
    int code = Unknown;
    QString description;

    static Error make(int code, const QString &detail = {});
};

// The readable text for a code; detail (a status, a content type) is woven in where the text has a slot.
QString errorDescription(int code, const QString &detail = {});

} // namespace kit::http
