#include "video/api/VideoPlayLogic.h"

#include "kit/core/Context.h"
#include "kit/core/Random.h"
#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "kit/http/Client.h"
#include "kit/store/UserDefaults.h"
#include "net/SiteClient.h"
#include "video/api/VideoApiLog.h"

#include <QPointer>
#include <QtNumeric>
#include <QStringDecoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kParamsKey = u"kavel.VideoPlayLogicParams"_s;

} // namespace

// The current context's instance, and the owner of its table fetches: both end with the context.
struct VideoPlayLogic::Shared {
    QPointer<VideoPlayLogic> instance;
    QObject fetches;
    ~Shared() { delete instance.data(); }
};

VideoPlayLogic &VideoPlayLogic::shareInstance()
{
    Shared &shared = kit::Context::current().service<Shared>();
    if (!shared.instance || !shared.instance->m_params) {
        // A dropped instance may still be in use by the caller of the previous turn.
        if (shared.instance)
            shared.instance->deleteLater();
        shared.instance = new VideoPlayLogic;
        startFetch(shared);
    }
    return *shared.instance;
}

VideoPlayLogic::VideoPlayLogic() : m_params(savedParams())
{
}

std::optional<QStringList> VideoPlayLogic::savedParams()
{
    const QVariant saved = kit::UserDefaults::standard().objectForKey(kParamsKey);
    if (!kit::isList(saved) || saved.toList().size() > kMaximumFields)
        return std::nullopt;
    QStringList fields;
    qsizetype length = 0;
    for (const QVariant &field : saved.toList()) {
        fields << kit::stringValue(field);
        length += fields.back().size() + 1;
    }
    if (length > kMaximumTableBytes)
        return std::nullopt;
    return fields;
}

std::optional<QString> VideoPlayLogic::useVideoPlaySource() const
{
    if (!m_params || kit::intValue(m_params->value(0)) == 0)
        return std::nullopt;
    return chooseSource(*m_params, kit::Random::instance().uniform(100));
}

QString VideoPlayLogic::prefixKavelVideoURL(const QString &url) const
{
    const std::optional<QString> source = useVideoPlaySource();
    return source ? replaceMarker(url, *source) : url;
}

std::optional<QStringList> VideoPlayLogic::parseTable(const QByteArray &body)
{
    if (body.size() > kMaximumTableBytes)
        return std::nullopt;
    // A body that is not UTF-8 decodes to nothing: a short table, asked for again.
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString text = decoder(body);
    if (decoder.hasError())
        return std::nullopt;
    const QStringList fields = text.split(u'|');
    if (fields.size() < kMinimumFields || fields.size() > kMaximumFields)
        return std::nullopt;
    return fields;
}

std::optional<QString> VideoPlayLogic::chooseSource(const QStringList &params, quint32 draw)
{
    if (params.size() < kMinimumFields || kit::intValue(params.at(0)) == 0)
        return std::nullopt;
    const qint64 r = draw % 100;
    const qint64 a = kit::intValue(params.at(1));
    const qint64 b = kit::intValue(params.at(4));
    QString source;
    qint64 pastA = 0;
    if (r < a)
        source = params.at(2);
    else if (!qSubOverflow(r, a, &pastA) && pastA < b) // a huge negative share of A leaves nothing for B
        source = params.at(5);
    else
        return std::nullopt;
    // The table travels over plain HTTP: a source that could move the play elsewhere than a host
    // of the site keeps the default one.
    if (!isSafeSourceText(source)) {
        qCWarning(lcVideoApi) << "play source table: ignoring an unsafe source text";
        return std::nullopt;
    }
    return source;
}

bool VideoPlayLogic::isSafeSourceText(const QString &text)
{
    // Up to 63 ASCII letters, digits, dots and hyphens.
    return text.size() <= 63 && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
               return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.'
                      || c == u'-';
           });
}

QString VideoPlayLogic::replaceMarker(const QString &url, const QString &source)
{
    return QString(url).replace(u"hc"_s, source);
}

QString VideoPlayLogic::tableURL(const QString &staticHost, quint32 cacheBuster)
{
    return staticHost + u"/guideMobile.txt?a="_s + QString::number(cacheBuster);
}

void VideoPlayLogic::startFetch(Shared &shared)
{
    // One "a" per fetch, kept by its repeats, so that no cache answers.
    sendFetch(shared,
              tableURL(kit::Settings::instance().host(kit::Settings::HostRole::Static),
                       kit::Random::instance().uniform(1000)),
              0);
}

void VideoPlayLogic::sendFetch(Shared &shared, const QString &url, int repeat)
{
    // Replies look up the shared instance when they arrive: a late reply lands on the current one,
    // never on one that was dropped meanwhile. They come only while the fetches' owner lives.
    SiteClient::send(
        &shared.fetches, kit::http::Request::get(url, kit::http::ReplyKind::Raw),
        [&shared, url, repeat](const kit::http::Response &response) {
            VideoPlayLogic *current = shared.instance;
            if (const std::optional<QStringList> table = parseTable(response.data)) {
                if (current)
                    current->m_params = table;
                auto &defaults = kit::UserDefaults::standard();
                defaults.setObject(*table, kParamsKey);
                defaults.synchronize();
                return;
            }
            qCInfo(lcVideoApi, "not enough params!");
            if (repeat < kMaxRepeats) {
                sendFetch(shared, url, repeat + 1);
                return;
            }
            if (current)
                current->m_params = savedParams();
        });
}
