#include "kit/controls/WebImageBinding.h"

#include <QHash>

namespace kit {

namespace {
QPointer<WebImageLoader> &customLoader()
{
    static QPointer<WebImageLoader> loader;
    return loader;
}

bool isWebUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

struct Address {
    QString key;
    bool web = false;
};

// An address as the loader knows it. Lists refill their cells with the same few hundred
// addresses, and writing a URL out costs more than looking it up.
Address addressOf(const QUrl &url)
{
    static QHash<QUrl, Address> known;
    if (const auto it = known.constFind(url); it != known.cend())
        return *it;
    if (known.size() >= 512)
        known.clear();
    return *known.insert(url, {url.toString(QUrl::FullyEncoded), isWebUrl(url)});
}
} // namespace

void WebImageBinding::setLoader(WebImageLoader *loader)
{
    customLoader() = loader;
}

WebImageLoader &WebImageBinding::loader()
{
    return customLoader() ? *customLoader() : WebImageLoader::shared();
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
