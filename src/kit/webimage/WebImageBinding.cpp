#include "kit/webimage/WebImageBinding.h"

#include "kit/core/Context.h"

namespace kit {

namespace {
// The current context's loader of the bindings (when not its shared one).
struct Bindings {
    QPointer<WebImageLoader> loader;
};

Bindings &bindings()
{
    return Context::current().service<Bindings>();
}

bool isWebUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// A host QUrl writes out as it is: a dotted quad in its plain form, or a lower-case name of
// labels of letters, digits and inner hyphens that start with a letter (no IDNA prefix).
bool isPlainHost(QStringView host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    // QUrl reads a host as an IPv4 address in any of its forms (decimal, octal, hex, fewer parts)
    // when it can: only the plain dotted quad is taken without QUrl.
    bool numeric = false;
    for (qsizetype at = 0; at < host.size(); at = host.indexOf(u'.', at) + 1) {
        numeric = numeric || host[at].isDigit();
        if (host.indexOf(u'.', at) < 0)
            break;
    }
    qsizetype labels = 0;
    qsizetype start = 0;
    while (start <= host.size()) {
        qsizetype end = host.indexOf(u'.', start);
        if (end < 0)
            end = host.size();
        const QStringView label = host.sliced(start, end - start);
        ++labels;
        if (numeric) {
            if (label.isEmpty() || label.size() > 3 || (label.size() > 1 && label.front() == u'0'))
                return false;
            int value = 0;
            for (QChar c : label) {
                if (c < u'0' || c > u'9')
                    return false;
                value = value * 10 + (c.unicode() - u'0');
            }
            if (value > 255)
                return false;
        } else {
            if (label.isEmpty() || label.size() > 63 || label.front() == u'-' || label.back() == u'-'
                || label.startsWith(u"xn--"))
                return false;
            for (QChar c : label)
                if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-'))
                    return false;
        }
        start = end + 1;
    }
    return !numeric || labels == 4;
}

// An http(s) address that QUrl would write out fully encoded exactly as it is: a plain host, a
// port without leading zeros, and a path and query of characters QUrl leaves alone (no percent
// sign, space, fragment or anything outside ASCII). A list's cells are filled with a new address
// in each row: parsing and writing each out again cost more than the rest of the filling.
bool isWrittenAsQUrlWritesIt(QStringView address)
{
    qsizetype at = 0;
    if (address.startsWith(u"http://"))
        at = 7;
    else if (address.startsWith(u"https://"))
        at = 8;
    else
        return false;
    const qsizetype hostStart = at;
    while (at < address.size() && address[at] != u':' && address[at] != u'/')
        ++at;
    if (!isPlainHost(address.sliced(hostStart, at - hostStart)))
        return false;
    if (at < address.size() && address[at] == u':') {
        const qsizetype portStart = ++at;
        int port = 0;
        while (at < address.size() && address[at] >= u'0' && address[at] <= u'9' && at - portStart < 5)
            port = port * 10 + (address[at++].unicode() - u'0');
        if (at == portStart || (address[portStart] == u'0' && at - portStart > 1) || port > 65535)
            return false;
    }
    if (at == address.size())
        return true;
    if (address[at] != u'/')
        return false;
    for (; at < address.size(); ++at) {
        const QChar c = address[at];
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        if (!plain && !QStringView(u"-._~/?=&+,;:@!$*").contains(c))
            return false;
    }
    return true;
}
} // namespace

WebImageBinding::Address WebImageBinding::addressOf(const QUrl &url)
{
    return {url.toString(QUrl::FullyEncoded), isWebUrl(url)};
}

WebImageBinding::Address WebImageBinding::addressOf(const QString &address)
{
    if (isWrittenAsQUrlWritesIt(address))
        return {address, true};
    return addressOf(QUrl(address));
}

void WebImageBinding::setLoader(WebImageLoader *loader)
{
    bindings().loader = loader;
}

WebImageLoader &WebImageBinding::loader()
{
    WebImageLoader *loader = bindings().loader;
    return loader ? *loader : WebImageLoader::shared();
}

void WebImageBinding::load(const QUrl &url, const QPixmap &placeholder, Apply apply, LoadingChanged loadingChanged)
{
    load(addressOf(url), placeholder, std::move(apply), std::move(loadingChanged));
}

void WebImageBinding::load(const QString &address, const QPixmap &placeholder, Apply apply,
                           LoadingChanged loadingChanged)
{
    load(addressOf(address), placeholder, std::move(apply), std::move(loadingChanged));
}

void WebImageBinding::load(const Address &address, const QPixmap &placeholder, Apply apply,
                           LoadingChanged loadingChanged)
{
    if (m_shown && address.key == m_key)
        return;
    cancel();
    m_key = address.key;
    const QString &key = address.key;
    // A remembered image shows at once, without the placeholder flashing first.
    if (address.web) {
        const QPixmap cached = loader().cachedImage(key);
        if (!cached.isNull()) {
            apply(cached);
            m_shown = true;
            return;
        }
    }
    apply(placeholder);
    if (!address.web)
        return;
    m_loadingChanged = std::move(loadingChanged);
    if (m_loadingChanged)
        m_loadingChanged(true);
    WebImageLoader::Prepare prepare;
    if (PictureMaker maker = m_maker ? m_maker() : PictureMaker())
        prepare = [maker = std::move(maker)](const QImage &picture) {
            return [made = maker(picture)](const QPixmap &pixmap) { keepMadePicture(pixmap, made); };
        };
    m_handle = loader().load(key, m_owner, [this, apply = std::move(apply)](const QPixmap &pixmap) {
        // Runs only while this binding's load is current: cancel() drops the completion.
        auto loadingChanged = std::move(m_loadingChanged);
        m_loadingChanged = nullptr;
        if (!pixmap.isNull()) {
            apply(pixmap);
            m_shown = true;
        }
        if (loadingChanged)
            loadingChanged(false);
    }, std::move(prepare));
}

void WebImageBinding::cancel()
{
    m_shown = false;
    const bool wasLoading = m_handle.isActive();
    m_handle.cancel();
    m_handle = {};
    auto loadingChanged = std::move(m_loadingChanged);
    m_loadingChanged = nullptr;
    if (wasLoading && loadingChanged && m_owner)
        loadingChanged(false);
}

} // namespace kit
