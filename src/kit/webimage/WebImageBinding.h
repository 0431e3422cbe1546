#pragma once

#include "kit/controls/ImageLoad.h"
#include "kit/controls/ImageView.h"
#include "kit/http/WebImageLoader.h"

#include <QPixmap>
#include <QPointer>
#include <QUrl>

#include <functional>

namespace kit {

// One web-image slot of a view (an image view's image, a button's image for a state): shows the
// placeholder at once, loads through the web-image loader and hands the loaded image to the view.
// A new load, cancel() or the owner's death drops the load on its way, so a reused cell never gets
// the image of the row it showed before. A failed load leaves the placeholder.
class WebImageBinding : public ImageLoad {
public:
    using Apply = std::function<void(const QPixmap &)>;
    // loading(true) when a load starts, loading(false) when it ends or is dropped.
    using LoadingChanged = std::function<void(bool loading)>;

    explicit WebImageBinding(QObject *owner) : m_owner(owner) {}
    // Drops the load without calling back: the owner may be half destroyed.
    ~WebImageBinding() override { m_handle.cancel(); }
    WebImageBinding(const WebImageBinding &) = delete;
    WebImageBinding &operator=(const WebImageBinding &) = delete;

    // The address whose picture this slot already shows (and nothing replaced since) does nothing.
    void load(const QUrl &url, const QPixmap &placeholder, Apply apply, LoadingChanged loadingChanged = {});
    // The same from an address as a feed gives it, read as QUrl reads it (tolerantly).
    void load(const QString &address, const QPixmap &placeholder, Apply apply, LoadingChanged loadingChanged = {});
    // What the view will draw of the picture, made by the loader's worker as the picture arrives;
    // for the loads from then on. Asked for the maker only when a picture is to be loaded.
    void setPictureMaker(std::function<PictureMaker()> maker) { m_maker = std::move(maker); }
    void cancel() override;
    bool isLoading() const override { return m_handle.isActive(); }
    QUrl url() const { return m_key.isEmpty() ? QUrl() : QUrl(m_key); }

    // What the loader is asked for: the address written out fully encoded, as QUrl writes it, and
    // whether it is an http(s) address with a host. An address already in that form (as a site's
    // addresses are) is taken as it is, without parsing it.
    struct Address {
        QString key;
        bool web = false;
    };
    static Address addressOf(const QString &address);
    static Address addressOf(const QUrl &url);

    // The loader used by every binding of the current context; tests may point it at their own.
    static void setLoader(WebImageLoader *loader);
    static WebImageLoader &loader();

private:
    QPointer<QObject> m_owner;
    WebImageLoader::Handle m_handle;
    void load(const Address &address, const QPixmap &placeholder, Apply apply, LoadingChanged loadingChanged);

    LoadingChanged m_loadingChanged;
    std::function<PictureMaker()> m_maker;
    // The address asked for last, fully encoded.
    QString m_key;
    // The picture at m_key is what the slot shows.
    bool m_shown = false;
};

} // namespace kit
