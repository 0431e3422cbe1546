/*
 * Scales and rounds pictures through caches shared within the current context, and draws an image
 * view's picture by its content mode. scaledPixmap() and roundedPixmap() look up a QCache keyed by
 * the source pixmap's cacheKey and the target pixels or radius, and make and insert the result on
 * a miss. keepMadePicture() fills those same entries from work done off the UI thread, so the
 * later lookups hit. ImageView holds one image, at most one load and a spinner made on first use.
 * setImage() cancels the load before showing, while showLoadedImage() shows without cancelling.
 */
#include "kit/controls/ImageView.h"

#include "kit/core/Bundle.h"
#include "kit/core/Context.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace kit {

namespace {

// Budget in bytes: each entry costs width × height × 4, so 512×512 pixels costs 1 MiB and about 24
// such pictures fit.
constexpr qsizetype kScaledCacheBytes = 24 * 1024 * 1024;

// A scaled picture is known by its source pixmap and its pixel size; roundedKey() reuses this
// shape with width -1.
struct ScaledKey {
    qint64 source = 0;
    QSize pixels;
    friend bool operator==(const ScaledKey &, const ScaledKey &) = default;
};

size_t qHash(const ScaledKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.source, key.pixels.width(), key.pixels.height());
}

// A mask depends only on size, ratio and radius, so one mask serves every picture of that shape.
struct MaskKey {
    QSize pixels;
    double ratio = 1;
    double radius = 0;
    friend bool operator==(const MaskKey &, const MaskKey &) = default;
};

size_t qHash(const MaskKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.pixels.width(), key.pixels.height(), key.ratio, key.radius);
}

// Scaled and rounded pictures, and the masks that round them, of the current context; they go with
// it, before the application.
struct PixmapCaches {
    QCache<ScaledKey, QPixmap> scaled{kScaledCacheBytes};
    QCache<ScaledKey, QPixmap> rounded{4 * 1024 * 1024};
    // Not a QCache: roundedPixmap() bounds it by clearing it at 64 entries.
    QHash<MaskKey, QImage> masks;
};

QCache<ScaledKey, QPixmap> &scaledCache()
{
    return Context::current().service<PixmapCaches>().scaled;
}

// What a painter composing the mask over the picture in the destination-in mode gives (each
// channel times the mask's alpha, rounded as the raster engine rounds), without making a paint
// engine for every picture.
void keepWhereMaskCovers(QImage &image, const QImage &mask)
{
    // Only the area both images cover is touched; pixels beyond the mask keep their value.
    const int width = std::min(image.width(), mask.width());
    const int height = std::min(image.height(), mask.height());
    // Rounded channel × alpha / 255: for 255 and 128, t = 32640, plus 127 plus 128 gives 32895,
    // and shifted down by 8 that is 128.
    const auto times = [](uint channel, uint alpha) {
        const uint t = channel * alpha;
        return (t + (t >> 8) + 0x80) >> 8;
    };
    for (int y = 0; y < height; ++y) {
        // Both images are 32-bit premultiplied (cutWith converts the picture, roundedMask makes
        // that format), so scaling all four channels by alpha keeps each pixel valid.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const auto *cover = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const uint alpha = qAlpha(cover[x]);
            // Full cover leaves the pixel untouched, and no cover clears it, skipping the
            // arithmetic for both.
            if (alpha == 255)
                continue;
            const QRgb p = line[x];
            line[x] = alpha == 0 ? 0
                                 : qRgba(int(times(uint(qRed(p)), alpha)), int(times(uint(qGreen(p)), alpha)),
                                         int(times(uint(qBlue(p)), alpha)), int(times(uint(qAlpha(p)), alpha)));
        }
    }
}

// White where a picture of the size keeps its pixels: its rounded shape, smooth-edged.
QImage roundedMask(const QSize &pixels, double ratio, double radius)
{
    QImage shape(pixels, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter works in points: 80×80 pixels at ratio 2 gives a 40×40 rect,
    // and radius 20 makes it a circle.
    shape.setDevicePixelRatio(ratio);
    shape.fill(Qt::transparent);
    QPainter painter(&shape);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(QPointF(0, 0), shape.deviceIndependentSize()), radius, radius);
    painter.end();
    return shape;
}

QImage cutWith(const QImage &picture, const QImage &mask)
{
    QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    keepWhereMaskCovers(image, mask);
    return image;
}

// Width -1 keeps these keys apart from real sizes; radii that round to the same hundredth (12.5 →
// 1250) share an entry.
ScaledKey roundedKey(const QPixmap &pixmap, double radius)
{
    // The radius in hundredths of a point stands in the size's place of the key.
    return {pixmap.cacheKey(), QSize(-1, int(std::lround(radius * 100)))};
}

} // namespace

// Callers pass the exact pixels already chosen, so the aspect ratio is not kept again here.
QImage scaledImage(const QImage &image, const QSize &pixels)
{
    return image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage roundedImage(const QImage &image, double radius)
{
    return cutWith(image, roundedMask(image.size(), image.devicePixelRatio(), radius));
}

void keepMadePicture(const QPixmap &picture, const MadePicture &made)
{
    if (picture.isNull())
        return;
    PixmapCaches &caches = Context::current().service<PixmapCaches>();
    QPixmap scaled = picture;
    // A picture already cached at this size reuses that pixmap, so the rounded key below matches
    // the pixmap scaledPixmap() returns for it.
    if (!made.scaled.isNull()) {
        const ScaledKey key{picture.cacheKey(), made.pixels};
        if (const QPixmap *kept = caches.scaled.object(key)) {
            scaled = *kept;
        } else {
            scaled = QPixmap::fromImage(made.scaled, Qt::NoOpaqueDetection);
            scaled.setDevicePixelRatio(made.ratio);
            // The cost is at least 1, so even a zero-area entry counts against the budget.
            caches.scaled.insert(key, new QPixmap(scaled), std::max<qsizetype>(1, qsizetype(made.pixels.width()) * made.pixels.height() * 4));
        }
    }
    // Nothing rounded is kept for radius 0 or less, matching roundedPixmap(), which returns its
    // input then.
    if (made.rounded.isNull() || made.radius <= 0)
        return;
    const ScaledKey key = roundedKey(scaled, made.radius);
    // An existing rounded entry is left as it is.
    if (caches.rounded.contains(key))
        return;
    QPixmap rounded = QPixmap::fromImage(made.rounded, Qt::NoOpaqueDetection);
    // The ratio is copied from the scaled pixmap so the rounded one draws at the same point size.
    rounded.setDevicePixelRatio(scaled.devicePixelRatio());
    caches.rounded.insert(key, new QPixmap(rounded), std::max<qsizetype>(1, qsizetype(rounded.width()) * rounded.height() * 4));
}

QPixmap scaledPixmap(const QPixmap &image, const QSizeF &size, double devicePixelRatio)
{
    // Points to pixels, rounded: 40×30 points at ratio 2 is 80×60 pixels, and 40.3 × 1.5 = 60.45
    // becomes 60.
    const QSize pixels(int(std::lround(size.width() * devicePixelRatio)),
                       int(std::lround(size.height() * devicePixelRatio)));
    if (image.isNull() || pixels.isEmpty())
        return {};
    // Already the right size: returned as it is, with no cache entry.
    if (image.size() == pixels)
        return image;
    const ScaledKey key{image.cacheKey(), pixels};
    if (const QPixmap *cached = scaledCache().object(key))
        return *cached;
    QPixmap scaled = QPixmap::fromImage(scaledImage(image.toImage(), pixels));
    scaled.setDevicePixelRatio(devicePixelRatio);
    // The local copy is returned whether or not the cache keeps it, so a picture over budget is
    // still drawn.
    scaledCache().insert(key, new QPixmap(scaled), std::max<qsizetype>(1, qsizetype(pixels.width()) * pixels.height() * 4));
    return scaled;
}

QPixmap roundedPixmap(const QPixmap &pixmap, double radius)
{
    // Nothing to round: the input comes back unchanged.
    if (pixmap.isNull() || radius <= 0)
        return pixmap;
    PixmapCaches &caches = Context::current().service<PixmapCaches>();
    QCache<ScaledKey, QPixmap> &cache = caches.rounded;
    const ScaledKey key = roundedKey(pixmap, radius);
    if (const QPixmap *cached = cache.object(key))
        return *cached;
    // The picture keeps what a mask of its size and radius covers: the same pixels as filling the
    // rounded shape with the picture, without drawing that shape again for every picture (a list
    // of avatars shows a new one in each row it brings into sight).
    QHash<MaskKey, QImage> &masks = caches.masks;
    const MaskKey maskKey{pixmap.size(), pixmap.devicePixelRatio(), radius};
    auto mask = masks.constFind(maskKey);
    if (mask == masks.cend()) {
        // The whole hash is dropped rather than one entry, which keeps the bookkeeping to a single
        // size check.
        if (masks.size() >= 64)
            masks.clear();
        // The mask is made at the pixmap's own size and ratio so it lines up with it pixel for
        // pixel.
        mask = masks.insert(maskKey, roundedMask(pixmap.size(), pixmap.devicePixelRatio(), radius));
    }
    const QPixmap rounded = QPixmap::fromImage(cutWith(pixmap.toImage(), *mask));
    cache.insert(key, new QPixmap(rounded), std::max<qsizetype>(1, qsizetype(rounded.width()) * rounded.height() * 4));
    return rounded;
}

ImageView::ImageView(QWidget *parent) : View(parent)
{
    // Image views pass touches through by default.
    setUserInteractionEnabled(false);
}

ImageView::ImageView(const QRectF &frame, QWidget *parent) : ImageView(parent)
{
    setFrame(frame);
}

ImageView::ImageView(const QPixmap &image, QWidget *parent) : ImageView(parent)
{
    // No load exists yet, so the image is stored directly, and the frame takes the image's size in
    // points.
    m_image = image;
    sizeToFit();
}

ImageView::~ImageView() = default;

void ImageView::setImage(const QPixmap &image)
{
    // Cancelling first keeps a running load from later replacing the image set here; it also stops
    // the spinner.
    cancelImageLoad();
    showLoadedImage(image);
}

void ImageView::showLoadedImage(const QPixmap &image)
{
    m_image = image;
    // sizeHint() follows the image, so layout is told it changed.
    updateSizeHint();
    setNeedsDisplay();
}

void ImageView::setImageNamed(const QString &name)
{
    setImage(name.isEmpty() ? QPixmap() : Bundle::mainBundle().image(name));
}

void ImageView::setContentMode(ContentMode mode)
{
    m_contentMode = mode;
    setNeedsDisplay();
}

void ImageView::setImageLoad(std::unique_ptr<ImageLoad> load)
{
    // The view owns the load; a new one destroys the previous one.
    m_load = std::move(load);
}

void ImageView::cancelImageLoad()
{
    // The load stays after cancelling, so imageLoad() still returns it.
    if (m_load)
        m_load->cancel();
    setSpinning(false);
}

bool ImageView::isLoadingImage() const
{
    return m_load && m_load->isLoading();
}

void ImageView::setSpinning(bool spinning, ActivityIndicator::Style style)
{
    // Stopping keeps the indicator for a later spin.
    if (!spinning) {
        if (m_spinner)
            m_spinner->stopAnimating();
        return;
    }
    // Held through QPointer: if the indicator is deleted elsewhere, the pointer is null and a new
    // one is made here.
    if (!m_spinner)
        m_spinner = new ActivityIndicator(style, this);
    m_spinner->setStyle(style);
    m_spinner->sizeToFit();
    // Centred: a 20×20 indicator in a 100×100 view goes to (40, 40).
    const QSizeF size = ActivityIndicator::sizeForStyle(style);
    m_spinner->setFrame(QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size));
    m_spinner->raise();
    m_spinner->startAnimating();
}

QRectF ImageView::imageRect() const
{
    if (m_image.isNull())
        return {};
    return imageRectFor(m_image.deviceIndependentSize(), QRectF(rect()), m_contentMode);
}

QRectF ImageView::imageRectFor(const QSizeF &natural, const QRectF &bounds, ContentMode mode)
{
    QSizeF size = natural;
    switch (mode) {
    // Fills bounds exactly, ignoring the aspect ratio.
    case ContentMode::ScaleToFill: return bounds;
    // For 200×100 into 50×50, fit gives 50×25 and fill gives 100×50, overflowing bounds.
    case ContentMode::ScaleAspectFit: size = natural.scaled(bounds.size(), Qt::KeepAspectRatio); break;
    case ContentMode::ScaleAspectFill: size = natural.scaled(bounds.size(), Qt::KeepAspectRatioByExpanding); break;
    default: break;
    }
    // Centred by default, which Center and the scale modes keep; the edge modes below measure from
    // 0, which matches bounds taken from rect().
    double x = bounds.center().x() - size.width() / 2;
    double y = bounds.center().y() - size.height() / 2;
    switch (mode) {
    case ContentMode::Top: y = 0; break;
    case ContentMode::Bottom: y = bounds.height() - size.height(); break;
    case ContentMode::Left: x = 0; break;
    case ContentMode::Right: x = bounds.width() - size.width(); break;
    case ContentMode::TopLeft: x = 0; y = 0; break;
    case ContentMode::TopRight: x = bounds.width() - size.width(); y = 0; break;
    case ContentMode::BottomLeft: x = 0; y = bounds.height() - size.height(); break;
    case ContentMode::BottomRight: x = bounds.width() - size.width(); y = bounds.height() - size.height(); break;
    default: break;
    }
    return QRectF(QPointF(x, y), size);
}

PictureMaker ImageView::pictureMaker() const
{
    // Captures bounds, mode and ratio by value, so the maker can run on another thread after the
    // view has changed.
    return [bounds = QRectF(rect()), mode = m_contentMode, ratio = devicePixelRatioF()](const QImage &picture) {
        MadePicture made;
        const QRectF target = imageRectFor(picture.deviceIndependentSize(), bounds, mode);
        // A 40×40-point target at ratio 2 needs 80×80 pixels.
        made.pixels = QSize(int(std::lround(target.width() * ratio)), int(std::lround(target.height() * ratio)));
        made.ratio = ratio;
        // Left null when the picture already has those pixels or the area is empty; this maker
        // never sets radius or rounded.
        if (!made.pixels.isEmpty() && made.pixels != picture.size())
            made.scaled = scaledImage(picture, made.pixels);
        return made;
    };
}

void ImageView::sizeToFit()
{
    // A null image gives a zero size, keeping the top-left corner.
    setFrame(QRectF(frame().topLeft(), m_image.isNull() ? QSizeF() : m_image.deviceIndependentSize()));
}

QSize ImageView::sizeHint() const
{
    return m_image.isNull() ? QSize() : m_image.deviceIndependentSize().toSize();
}

bool ImageView::drawsContent() const
{
    // Nothing is drawn when there is no background and the image area is empty.
    return paintsBackground() || !imageRect().isEmpty();
}

void ImageView::drawContent(QPainter &painter)
{
    paintBackground(painter);
    const QRectF target = imageRect();
    if (target.isEmpty())
        return;
    const double ratio = devicePixelRatioF();
    const QPixmap pixmap = scaledPixmap(m_image, target.size(), ratio);
    // Whole pixels, no scaling and no clip: the picture is copied, not resampled span by span.
    QRectF drawn(QPointF(std::round(target.x()), std::round(target.y())), pixmap.deviceIndependentSize());
    QRectF source(QPointF(0, 0), pixmap.size());
    if (clipsToBounds()) {
        const QRectF visible = drawn.intersected(QRectF(rect()));
        if (visible.isEmpty())
            return;
        // The visible part in pixels: drawn starting at x = -10 points at ratio 2 gives a source x
        // of 20 pixels.
        source = QRectF((visible.topLeft() - drawn.topLeft()) * ratio, visible.size() * ratio);
        drawn = visible;
    }
    painter.drawPixmap(drawn.topLeft(), pixmap, source);
}

bool ImageView::clipsOwnDrawing() const
{
    // Rounded corners need the clip; a spinner shown inside would too.
    if (cornerRadius() > 0)
        return false;
    // Any shown child widget, such as the spinner, makes the view give up drawing without the
    // clip.
    for (const QObject *child : children())
        if (child->isWidgetType() && !static_cast<const QWidget *>(child)->isHidden())
            return false;
    return true;
}

void ImageView::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    if (m_spinner) {
        // Keeps the spinner's current size and centres it again in the new bounds.
        const QSizeF size = frameOf(m_spinner).size();
        m_spinner->setFrame(QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size));
    }
}

} // namespace kit
