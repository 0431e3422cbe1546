/*
 * Implements a tappable control that keeps a title, a title colour, an image and a background
 * image for each control state. A state without its own value falls back to the normal state's
 * value. Setters store the value and ask for a repaint, plus a new size hint when the size can
 * change. layoutContent places the image and the title inside the insets for the current
 * alignment, and paintEvent, the rect queries and the size queries all read from it. Pending image
 * loads are kept per slot and state in m_loads, so setting a new image can cancel them.
 * pictureMaker hands out a function that scales and rounds a picture the way an image-only button
 * draws it.
 */
#include "kit/controls/Button.h"

#include "kit/core/Bundle.h"
#include "kit/view/Fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace kit {

namespace {
// ORed into the state so that a background slot's load key differs from the image slot's key for
// the same state.
constexpr int kBackgroundSlot = 1 << 8;

QSizeF pointSize(const QPixmap &pixmap)
{
    // A null pixmap measures 0 × 0; any other pixmap gives its size in device-independent points.
    return pixmap.isNull() ? QSizeF(0, 0) : pixmap.deviceIndependentSize();
}

QPixmap darkened(const QPixmap &pixmap)
{
    QPixmap copy = pixmap;
    QPainter painter(&copy);
    // SourceAtop tints only where the pixmap already has colour, so transparent areas stay
    // transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(copy.size())), QColor(0, 0, 0, 85));
    return copy;
}

double alignedStart(ContentHorizontalAlignment alignment, const QRectF &area, double length)
{
    // Right puts the end of the span at the area's right edge; Left puts its start at the left
    // edge; any other value centres it.
    switch (alignment) {
    case ContentHorizontalAlignment::Left: return area.left();
    case ContentHorizontalAlignment::Right: return area.right() - length;
    default: return area.center().x() - length / 2;
    }
}

double alignedTop(ContentVerticalAlignment alignment, const QRectF &area, double length)
{
    switch (alignment) {
    case ContentVerticalAlignment::Top:
    // Fill is placed the same way as Top; the content is not stretched.
    case ContentVerticalAlignment::Fill: return area.top();
    case ContentVerticalAlignment::Bottom: return area.bottom() - length;
    default: return area.center().y() - length / 2;
    }
}
} // namespace

Button::Button(QWidget *parent) : Control(parent), m_titleFont(systemFont(15))
{
    // Titles default to white in the normal state, the entry every other state falls back to.
    m_titleColors.insert(int(ControlState::Normal), Qt::white);
}

Button::Button(const QRectF &frame, QWidget *parent) : Button(parent)
{
    setFrame(frame);
}

Button::~Button() = default;

void Button::addTarget(QObject *target, QByteArrayView action, Action fn, ControlEvents events)
{
    // The Control-level callback is wrapped so the action receives the sender already cast to
    // Button.
    addNamedAction(target, action, [fn = std::move(fn)](Control *sender) { fn(static_cast<Button *>(sender)); },
                   events);
}

template <class T>
T Button::lookup(const QHash<int, T> &values, ControlStates state)
{
    // An exact match on the whole state combination wins; otherwise the Normal entry is used, or a
    // default value when there is none. For example, Highlighted|Disabled without its own entry
    // shows the Normal value, not the Highlighted one.
    auto it = values.constFind(int(state.toInt()));
    if (it != values.constEnd())
        return *it;
    return values.value(int(ControlState::Normal));
}

void Button::setTitle(const QString &title, ControlStates state)
{
    // A null title removes the state's entry so the state falls back to Normal, while an empty but
    // non-null title is stored and shows nothing.
    if (title.isNull())
        m_titles.remove(state.toInt());
    else
        m_titles.insert(state.toInt(), title);
    updateSizeHint();
    update();
}

QString Button::title(ControlStates state) const
{
    return lookup(m_titles, state);
}

void Button::setTitleColor(const QColor &color, ControlStates state)
{
    // An invalid colour removes the entry, giving the same fallback.
    if (color.isValid())
        m_titleColors.insert(state.toInt(), color);
    else
        m_titleColors.remove(state.toInt());
    update();
}

QColor Button::titleColor(ControlStates state) const
{
    return lookup(m_titleColors, state);
}

void Button::setImage(const QPixmap &image, ControlStates state)
{
    // A pending load for the same slot and state is cancelled first, so it can't replace this
    // image when it finishes.
    cancelImageLoad(ImageSlot::Image, state);
    showLoadedImage(ImageSlot::Image, image, state);
}

QPixmap Button::image(ControlStates state) const
{
    return lookup(m_images, state);
}

void Button::setBackgroundImage(const QPixmap &image, ControlStates state)
{
    cancelImageLoad(ImageSlot::Background, state);
    showLoadedImage(ImageSlot::Background, image, state);
}

QPixmap Button::backgroundImage(ControlStates state) const
{
    return lookup(m_backgrounds, state);
}

void Button::setImageNamed(const QString &name, ControlStates state)
{
    setImage(name.isEmpty() ? QPixmap() : Bundle::mainBundle().image(name), state);
}

void Button::setBackgroundImageNamed(const QString &name, ControlStates state)
{
    setBackgroundImage(name.isEmpty() ? QPixmap() : Bundle::mainBundle().image(name), state);
}

int Button::loadKey(ImageSlot slot, ControlStates state)
{
    // Example: a state value s gets key s | 256 in the background slot and plain s in the image
    // slot.
    return state.toInt() | (slot == ImageSlot::Background ? kBackgroundSlot : 0);
}

ImageLoad *Button::imageLoad(ImageSlot slot, ControlStates state) const
{
    return m_loads.value(loadKey(slot, state)).get();
}

void Button::setImageLoad(ImageSlot slot, ControlStates state, std::unique_ptr<ImageLoad> load)
{
    // Kept as shared_ptr because QHash values must be copyable.
    m_loads.insert(loadKey(slot, state), std::shared_ptr<ImageLoad>(std::move(load)));
}

void Button::showLoadedImage(ImageSlot slot, const QPixmap &image, ControlStates state)
{
    QHash<int, QPixmap> &images = slot == ImageSlot::Background ? m_backgrounds : m_images;
    // A null image removes the state's entry, so that state falls back to Normal.
    if (image.isNull())
        images.remove(state.toInt());
    else
        images.insert(state.toInt(), image);
    // Only the foreground image changes the size hint; the background is stretched over the
    // bounds.
    if (slot == ImageSlot::Image)
        updateSizeHint();
    update();
}

void Button::cancelImageLoad(ImageSlot slot, ControlStates state)
{
    if (ImageLoad *load = imageLoad(slot, state))
        load->cancel();
}

void Button::cancelImageLoads()
{
    // Cancels every load the button holds, in both slots and for every state.
    for (const auto &load : std::as_const(m_loads))
        load->cancel();
}

void Button::setTitleFont(const QFont &font)
{
    m_titleFont = font;
    updateSizeHint();
    update();
}

void Button::setTitleLineBreakMode(LineBreakMode mode)
{
    m_titleLineBreakMode = mode;
    update();
}

void Button::setContentEdgeInsets(const QMarginsF &insets)
{
    m_contentInsets = insets;
    updateSizeHint();
    update();
}

void Button::setTitleEdgeInsets(const QMarginsF &insets)
{
    m_titleInsets = insets;
    update();
}

void Button::setImageEdgeInsets(const QMarginsF &insets)
{
    m_imageInsets = insets;
    update();
}

void Button::setShowsTouchWhenHighlighted(bool shows)
{
    m_showsTouch = shows;
    update();
}

void Button::setAdjustsImageWhenHighlighted(bool adjusts)
{
    m_adjustsWhenHighlighted = adjusts;
    update();
}

void Button::setAdjustsImageWhenDisabled(bool adjusts)
{
    m_adjustsWhenDisabled = adjusts;
    update();
}

QSizeF Button::imageSize() const
{
    return pointSize(currentImage());
}

QSizeF Button::titleSize() const
{
    const QString text = currentTitle();
    // An empty title takes no room, so an image-only button is sized by its image alone.
    if (text.isEmpty())
        return {0, 0};
    return {textWidth(text, m_titleFont), lineHeight(m_titleFont)};
}

void Button::layoutContent(QRectF *imageRectOut, QRectF *titleRectOut) const
{
    // The image and the title get separate areas: the content insets are removed first, then each
    // one's own insets.
    const QRectF content = QRectF(rect()).marginsRemoved(m_contentInsets);
    const QRectF imageArea = content.marginsRemoved(m_imageInsets);
    const QRectF titleArea = content.marginsRemoved(m_titleInsets);

    QSizeF image = imageSize();
    // An image larger than its area is shrunk with its aspect ratio kept, and a smaller one is
    // never enlarged; for example, 60 × 30 in a 40 × 40 area becomes 40 × 20.
    if (!image.isEmpty() && (image.width() > imageArea.width() || image.height() > imageArea.height())) {
        image = image.scaled(QSizeF(std::max(0.0, imageArea.width()), std::max(0.0, imageArea.height())),
                             Qt::KeepAspectRatio);
    }
    QSizeF title = titleSize();
    const double imageWidth = image.isEmpty() ? 0 : image.width();
    // The image and the title are aligned as one span of width total: the image first, the title
    // right after it.
    const double total = imageWidth + title.width();
    const ContentHorizontalAlignment h = contentHorizontalAlignment();
    const ContentVerticalAlignment v = contentVerticalAlignment();

    QRectF imageRect, titleRect;
    if (!image.isEmpty()) {
        // With Right alignment the span ends at the image area's right edge.
        const double x = h == ContentHorizontalAlignment::Right ? imageArea.right() - total
                                                                 : alignedStart(h, imageArea, total);
        imageRect = QRectF(QPointF(x, alignedTop(v, imageArea, image.height())), image);
    }
    if (!title.isEmpty()) {
        // A title wider than its area starts at the area's left edge and is cut at its right.
        const double x = std::max(titleArea.left(), h == ContentHorizontalAlignment::Right
                                                        ? titleArea.right() - title.width()
                                                        : alignedStart(h, titleArea, total) + imageWidth);
        // The width is cut to what is left of the area from x, and it is never negative.
        const double width = std::max(0.0, std::min(title.width(), titleArea.right() - x));
        titleRect = QRectF(x, alignedTop(v, titleArea, title.height()), width, title.height());
    }
    if (imageRectOut)
        *imageRectOut = imageRect;
    if (titleRectOut)
        *titleRectOut = titleRect;
}

QRectF Button::imageRect() const
{
    QRectF r;
    layoutContent(&r, nullptr);
    return r;
}

PictureMaker Button::pictureMaker() const
{
    if (!currentTitle().isEmpty())
        return {};
    const QRectF bounds(rect());
    const QRectF area = bounds.marginsRemoved(m_contentInsets).marginsRemoved(m_imageInsets);
    // A corner radius is applied only when the image area is the whole button (no insets) and the
    // button rounds in paint.
    const double radius = roundsInPaint() && area == bounds ? cornerRadius() : 0;
    return [area, radius, ratio = devicePixelRatioF()](const QImage &picture) {
        MadePicture made;
        // As layoutContent() sizes the image: shrunk to the area when it is larger.
        QSizeF size = picture.deviceIndependentSize();
        if (!size.isEmpty() && (size.width() > area.width() || size.height() > area.height()))
            size = size.scaled(QSizeF(std::max(0.0, area.width()), std::max(0.0, area.height())), Qt::KeepAspectRatio);
        // The pixel size is the point size times the device pixel ratio, rounded; for example, 40
        // × 20 points at ratio 2 gives 80 × 40.
        made.pixels = QSize(int(std::lround(size.width() * ratio)), int(std::lround(size.height() * ratio)));
        made.ratio = ratio;
        // An empty size returns with no scaled or rounded image.
        if (made.pixels.isEmpty())
            return made;
        QImage drawn = picture;
        // The picture is scaled only when the target pixels differ from its own size.
        if (made.pixels != picture.size()) {
            made.scaled = scaledImage(picture, made.pixels);
            made.scaled.setDevicePixelRatio(ratio);
            drawn = made.scaled;
        }
        // Rounding happens only when the picture fills the whole area, the same case that
        // paintEvent draws from a rounded pixmap.
        if (radius > 0 && size == area.size()) {
            made.radius = radius;
            made.rounded = roundedImage(drawn, radius);
        }
        return made;
    };
}

QRectF Button::titleRect() const
{
    QRectF r;
    layoutContent(nullptr, &r);
    return r;
}

QSizeF Button::sizeThatFits(const QSizeF &) const
{
    const QSizeF image = imageSize();
    const QSizeF title = titleSize();
    // The fit puts the image and the title side by side, adds the content insets and rounds up;
    // image and title insets are not counted. For example, a 20-point image, a 50.3-point title
    // and 5-point side insets give 81.
    const double width = image.width() + title.width() + m_contentInsets.left() + m_contentInsets.right();
    const double height = std::max(image.height(), title.height()) + m_contentInsets.top() + m_contentInsets.bottom();
    return {std::ceil(width), std::ceil(height)};
}

void Button::sizeToFit()
{
    setFrame(QRectF(frame().topLeft(), sizeThatFits()));
}

QSize Button::sizeHint() const
{
    return sizeThatFits().toSize();
}

void Button::paintEvent(QPaintEvent *)
{
    // A bare button (a tap area over other views) draws nothing: no painter for it.
    if (!paintsBackground() && currentBackgroundImage().isNull() && currentImage().isNull() && currentTitle().isEmpty()
        && !(m_showsTouch && isHighlighted()))
        return;
    QPainter painter(this);
    paintBackground(painter);
    const ControlStates current = state();
    const QRectF bounds(rect());
    // The rounded outline, made only when something is clipped to it: an avatar is drawn from its
    // rounded picture, without it.
    const bool rounds = roundsInPaint();
    QPainterPath outline;
    auto rounded = [&]() -> const QPainterPath & {
        if (outline.isEmpty())
            outline.addRoundedRect(bounds, cornerRadius(), cornerRadius());
        return outline;
    };
    const bool darken = m_adjustsWhenHighlighted && current.testFlag(ControlState::Highlighted);
    const bool fade = m_adjustsWhenDisabled && current.testFlag(ControlState::Disabled);

    auto drawImage = [&](const QHash<int, QPixmap> &images, const QRectF &target) {
        const QPixmap pixmap = lookup(images, current);
        if (pixmap.isNull() || target.isEmpty())
            return;
        // own means the current state has its own picture in this set; such a picture is drawn as
        // it is, with no fading or darkening.
        const bool own = images.contains(current.toInt()) && current != ControlStates(ControlState::Normal);
        painter.save();
        // A disabled button without its own picture draws the shared one at 45% opacity.
        if (fade && !own)
            painter.setOpacity(0.45);
        const QPixmap scaled = scaledPixmap(pixmap, target.size(), devicePixelRatioF());
        if (darken && !own) {
            // Only while a finger is on it: not worth a place in the cache.
            if (rounds)
                painter.setClipPath(rounded(), Qt::IntersectClip);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // The darkened copy is made from the unscaled pixmap, and drawPixmap scales it into
            // the target with smooth filtering.
            painter.drawPixmap(target, darkened(pixmap), QRectF());
        } else if (rounds && target == bounds) {
            // A picture filling a round button (an avatar): its corners cut once, smoothly.
            painter.drawPixmap(bounds.topLeft(), roundedPixmap(scaled, cornerRadius()));
        } else {
            if (rounds)
                painter.setClipPath(rounded(), Qt::IntersectClip);
            painter.drawPixmap(target, scaled, QRectF());
        }
        painter.restore();
    };

    // The background fills the bounds; the image is drawn after it, in the rect from
    // layoutContent, so it lies on top.
    drawImage(m_backgrounds, QRectF(rect()));
    QRectF imageRect, titleRect;
    layoutContent(&imageRect, &titleRect);
    drawImage(m_images, imageRect);

    if (!titleRect.isEmpty()) {
        painter.setFont(m_titleFont);
        painter.setPen(currentTitleColor());
        // The title was shaped when its size was measured; it is shaped again only when cut.
        QString title = currentTitle();
        // Line breaks are dropped, so the title is always drawn on one line.
        title.remove(u'\n');
        std::shared_ptr<const ShapedLine> line = shapedLine(boundedText(title), m_titleFont);
        // Half a point of slack keeps rounding from eliding a title that just fits.
        const double room = titleRect.width() + 0.5;
        if (line->width() > room) {
            const QString elided = elidedText(line->text(), m_titleFont, room, m_titleLineBreakMode);
            if (elided != line->text())
                line = shapedLine(elided, m_titleFont);
        }
        // A clip is set only when the line is still wider than its rect or the button rounds,
        // which saves a painter save and restore otherwise.
        const bool clip = line->width() > titleRect.width() || rounds;
        if (clip) {
            painter.save();
            painter.setClipRect(titleRect, Qt::IntersectClip);
            if (rounds)
                painter.setClipPath(rounded(), Qt::IntersectClip);
        }
        // The line is centred vertically in the title rect by its ascent and descent, then drawn
        // at its baseline.
        const double top = titleRect.top() + (titleRect.height() - line->ascent() - line->descent()) / 2;
        line->draw(painter, QPointF(titleRect.left(), top + line->ascent()));
        if (clip)
            painter.restore();
    }

    // The touch glow is a white radial gradient of radius 20, centred on the image, or on the
    // button when there is no image.
    if (m_showsTouch && current.testFlag(ControlState::Highlighted)) {
        const QPointF centre = imageRect.isEmpty() ? QRectF(rect()).center() : imageRect.center();
        QRadialGradient glow(centre, 20);
        glow.setColorAt(0, QColor(255, 255, 255, 210));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(centre, 20, 20);
    }
}

} // namespace kit
