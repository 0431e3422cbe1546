#pragma once

#include "kit/http/Client.h"

#include <QTest>

// One GET to the sample site with a client of its own, waited for (at most 5 s).
namespace sitefetch {

struct Fetched {
    bool done = false;
    kit::http::Response response;
    kit::http::Error error;
};

inline Fetched fetch(const QString &url, kit::http::ReplyKind kind = kit::http::ReplyKind::Raw)
{
    kit::http::Client client;
    Fetched out;
    client.send(
        kit::http::Request::get(url, kind), nullptr,
        [&out](const kit::http::Response &response) {
            out.done = true;
            out.response = response;
        },
        [&out](const kit::http::Response &response, const kit::http::Error &error) {
            out.done = true;
            out.response = response;
            out.error = error;
        });
    if (!QTest::qWaitFor([&] { return out.done; }, 5000))
        qWarning("no answer from the site");
    return out;
}

} // namespace sitefetch
