#include "kit/webimage/WebImageBinding.h"

#include "kit/core/Context.h"

#include <QHash>

namespace kit {

namespace {
struct Address {
    QString key;
    bool web = false;
};

// The current context's loader of the bindings (when not its shared one), and the addresses it
// has seen: lists refill their cells with the same few hundred addresses, and writing a URL out
// costs more than looking it up.
struct Bindings {
    QPointer<WebImageLoader> loader;
    QHash<QUrl, Address> known;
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

// An address as the loader knows it.
Address addressOf(const QUrl &url)
{
    QHash<QUrl, Address> &known = bindings().known;
    if (const auto it = known.constFind(url); it != known.cend())
        return *it;
    if (known.size() >= 512)
        known.clear();
    return *known.insert(url, {url.toString(QUrl::FullyEncoded), isWebUrl(url)});
}
} // namespace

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
    if (m_shown && url == m_url)
        return;
    cancel();
    m_url = url;
    const Address address = addressOf(url);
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
    });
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
