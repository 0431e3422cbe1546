#include "kit/view/View.h"

#include "kit/view/Animation.h"

#include <QCoreApplication>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {
constexpr const char *kTag = "kitTag";
constexpr const char *kMask = "kitAutoresizing";
constexpr const char *kFrame = "kitFrame";

View *drawnView(QObject *object)
{
    auto *view = qobject_cast<View *>(object);
    return view && view->isDrawnBySuperview() ? view : nullptr;
}

bool isHiddenView(const QWidget *widget)
{
    const auto *view = qobject_cast<const View *>(widget);
    return view ? view->isHidden() : widget->isHidden();
}

} // namespace

// Repaints area (in widget's coordinates) where its pixels show: in the widget itself when Qt
// paints it, else in the view that draws it (a view drawn by its superview, or inside one).
void View::repaintThrough(QWidget *widget, QRect area)
{
    for (QWidget *w = widget; w;) {
        if (w->isVisible()) {
            w->update(area);
            return;
        }
        // Hidden, or not on screen yet: nothing of it shows.
        QWidget *parent = w->parentWidget();
        if (isHiddenView(w) || w->isWindow() || !parent)
            return;
        if (drawnView(w)) {
            // The superview is repainted whole, once until it paints: a refilled cell changes
            // several parts at once, and each update costs Qt more than the small view's paint.
            if (auto *superview = qobject_cast<View *>(parent); superview && superview->isVisible()) {
                if (!superview->m_wholeRepaintPending) {
                    superview->m_wholeRepaintPending = true;
                    superview->update();
                }
                return;
            }
            area = parent->rect();
        } else {
            area.translate(w->pos());
        }
        w = parent;
    }
}

int tagOf(const QWidget *view)
{
    if (const auto *own = qobject_cast<const View *>(view))
        return own->m_tag;
    return view ? view->property(kTag).toInt() : 0;
}

void setTag(QWidget *view, int tag)
{
    if (auto *own = qobject_cast<View *>(view))
        own->m_tag = tag;
    else
        view->setProperty(kTag, tag);
}

QWidget *viewWithTag(QWidget *root, int tag)
{
    if (!root)
        return nullptr;
    if (tagOf(root) == tag)
        return root;
    for (QObject *child : root->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child))
            if (QWidget *found = viewWithTag(widget, tag))
                return found;
    }
    return nullptr;
}

void setAutoresizingMask(QWidget *view, Autoresizing mask)
{
    if (auto *own = qobject_cast<View *>(view))
        own->m_autoresizing = int(mask);
    else
        view->setProperty(kMask, int(mask));
}

Autoresizing autoresizingMask(const QWidget *view)
{
    if (const auto *own = qobject_cast<const View *>(view))
        return Autoresizing(own->m_autoresizing);
    return Autoresizing(view->property(kMask).toInt());
}

void setFrame(QWidget *view, const QRectF &frame)
{
    // Outside animation blocks (every layout pass) no change is recorded: the values are not boxed.
    const bool animated =
        (detail::capturingChanges() || detail::isAnimating(view, detail::AnimatedProperty::Frame))
        && detail::captureChange(view, detail::AnimatedProperty::Frame, QVariant(frameOf(view)), QVariant(frame));
    auto *own = qobject_cast<View *>(view);
    if (own)
        own->m_frame = frame;
    else
        view->setProperty(kFrame, frame);
    if (animated)
        return;
    const QRect beforeRect = view->geometry();
    const QSize before = beforeRect.size();
    view->setGeometry(frame.toRect());
    if (own && own->m_drawnBySuperview)
        own->noteFrameChange(beforeRect);
    // A hidden widget hears of its new size only when shown, and then without the size it had
    // (and a screen's view is sized while hidden, after its children were laid out): the children
    // follow their masks now.
    if (view->testAttribute(Qt::WA_PendingResizeEvent) && view->size() != before)
        applyAutoresizing(view, before);
}

QRectF frameOf(const QWidget *view)
{
    std::optional<QRectF> stored;
    if (const auto *own = qobject_cast<const View *>(view)) {
        stored = own->m_frame;
    } else {
        const QVariant property = view->property(kFrame);
        if (property.isValid())
            stored = property.toRectF();
    }
    // While a frame animates, the widget shows the moving frame and the frame reads as the target.
    if (stored && detail::isAnimating(view, detail::AnimatedProperty::Frame))
        return *stored;
    // A frame set through Qt (a layout, a plain setGeometry) wins over a stale stored one.
    if (stored && stored->toRect() == view->geometry())
        return *stored;
    return QRectF(view->geometry());
}

bool isVisibleOnScreen(const QWidget *view)
{
    for (const QWidget *w = view; w; w = w->parentWidget()) {
        if (w->isVisible())
            return true;
        if (isHiddenView(w) || w->isWindow())
            return false;
    }
    return false;
}

namespace {
// The phone's rule: the size change is shared evenly by the flexible parts of each axis.
void resizeAxis(double &origin, double &length, double parentDelta, bool flexLow, bool flexSize, bool flexHigh)
{
    const int parts = int(flexLow) + int(flexSize) + int(flexHigh);
    if (parts == 0)
        return;
    const double share = parentDelta / parts;
    if (flexLow)
        origin += share;
    if (flexSize)
        length = std::max(0.0, length + share);
}
} // namespace

void applyAutoresizing(QWidget *parent, const QSize &oldSize)
{
    if (!oldSize.isValid())
        return;
    const QSize newSize = parent->size();
    const double dw = newSize.width() - oldSize.width();
    const double dh = newSize.height() - oldSize.height();
    if (dw == 0 && dh == 0)
        return;
    for (QObject *object : parent->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (!child || child->isWindow())
            continue;
        const Autoresizing mask = autoresizingMask(child);
        if (mask == AutoresizingNone)
            continue;
        QRectF frame = frameOf(child);
        double x = frame.x(), y = frame.y(), w = frame.width(), h = frame.height();
        resizeAxis(x, w, dw, mask & FlexibleLeftMargin, mask & FlexibleWidth, mask & FlexibleRightMargin);
        resizeAxis(y, h, dh, mask & FlexibleTopMargin, mask & FlexibleHeight, mask & FlexibleBottomMargin);
        setFrame(child, QRectF(x, y, w, h));
    }
}

View::View(QWidget *parent) : QWidget(parent) {}

View::View(const QRectF &frame, QWidget *parent) : QWidget(parent)
{
    setFrame(frame);
}

View::~View()
{
    // A superview being destroyed is no kit::View any more by now: nothing to repaint then.
    if (m_drawnBySuperview && m_shown)
        if (auto *superview = qobject_cast<View *>(parentWidget()))
            superview->setNeedsDisplay(geometry());
}

void View::setDrawnBySuperview(bool drawn)
{
    if (m_drawnBySuperview == drawn)
        return;
    if (drawn) {
        m_shown = !QWidget::isHidden();
        QWidget::setVisible(false);
        m_drawnBySuperview = true;
        if (auto *superview = qobject_cast<View *>(parentWidget()))
            superview->m_drawsSubviews = true;
        setNeedsDisplay();
    } else {
        const bool shown = m_shown;
        setNeedsDisplay();
        m_drawnBySuperview = false;
        m_shown = true;
        QWidget::setVisible(shown);
    }
}

void View::setVisible(bool visible)
{
    if (m_drawnBySuperview) {
        if (m_shown == visible)
            return;
        m_shown = visible;
        // Drawn or no longer drawn, its area of the superview changes.
        if (QWidget *superview = parentWidget())
            repaintThrough(superview, geometry());
        return;
    }
    const bool wasHidden = QWidget::isHidden();
    QWidget::setVisible(visible);
    // Qt repaints nothing for a subview of a view it sees hidden; the view drawing it does.
    QWidget *superview = parentWidget();
    if (wasHidden != QWidget::isHidden() && superview && !superview->isVisible() && !isWindow())
        repaintThrough(superview, geometry());
}

void View::updateSizeHint()
{
    if (const QWidget *superview = parentWidget(); superview && superview->layout())
        updateGeometry();
}

void View::setNeedsDisplay(const QRect &area)
{
    repaintThrough(this, area.isNull() ? rect() : area);
}

void View::noteFrameChange(const QRect &before)
{
    if (geometry() == before)
        return;
    setNeedsDisplay();
    // Qt holds a hidden widget's resize back until it is shown, which a drawn view never is.
    if (size() != before.size()) {
        QResizeEvent event(size(), before.size());
        QCoreApplication::sendEvent(this, &event);
        setAttribute(Qt::WA_PendingResizeEvent, false);
    }
}

void View::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    updateSystemBackground();
    setNeedsDisplay();
}

void View::setAlpha(double alpha)
{
    alpha = std::clamp(alpha, 0.0, 1.0);
    const bool animated = detail::captureChange(this, detail::AnimatedProperty::Alpha, m_alpha, alpha);
    m_alpha = alpha;
    if (!animated)
        detail::setLayerOpacity(this, alpha);
}

void View::setCornerRadius(double radius)
{
    m_cornerRadius = std::max(0.0, radius);
    updateSystemBackground();
    updateMask();
    setNeedsDisplay();
}

void View::setBorder(double width, const QColor &color)
{
    m_borderWidth = std::max(0.0, width);
    m_borderColor = color;
    setNeedsDisplay();
}

void View::setClipsToBounds(bool clips)
{
    m_clipsToBounds = clips;
    updateMask();
}

void View::setTransform(const QTransform &transform)
{
    const bool animated = detail::captureChange(this, detail::AnimatedProperty::Transform,
                                                QVariant::fromValue(m_transform), QVariant::fromValue(transform));
    m_transform = transform;
    if (!animated)
        detail::setLayerTransform(this, transform);
    setNeedsDisplay();
    Q_EMIT transformChanged();
}

void View::addSubview(QWidget *view)
{
    const QRectF frame = frameOf(view);
    // A phone view is visible unless hidden on purpose; a reparented QWidget is hidden.
    const bool hiddenOnPurpose = view->isHidden() && view->testAttribute(Qt::WA_WState_ExplicitShowHide);
    view->setParent(this);
    kit::setFrame(view, frame);
    if (!hiddenOnPurpose)
        view->show();
    view->raise();
}

void View::bringSubviewToFront(QWidget *view)
{
    if (view && view->parentWidget() == this)
        view->raise();
}

void View::sendSubviewToBack(QWidget *view)
{
    if (view && view->parentWidget() == this)
        view->lower();
}

void View::insertSubviewBelow(QWidget *view, QWidget *sibling)
{
    if (view->parentWidget() != this)
        addSubview(view);
    if (sibling && sibling->parentWidget() == this)
        view->stackUnder(sibling);
}

void View::insertSubviewAbove(QWidget *view, QWidget *sibling)
{
    if (view->parentWidget() != this)
        addSubview(view);
    if (sibling && sibling->parentWidget() == this) {
        view->raise();
        // Lower every sibling that was above the reference back over the inserted view.
        bool above = false;
        const auto siblings = children();
        for (QObject *object : siblings) {
            auto *w = qobject_cast<QWidget *>(object);
            if (!w || w == view)
                continue;
            if (above)
                w->raise();
            if (w == sibling)
                above = true;
        }
    }
}

void View::removeFromSuperview(QWidget *view)
{
    if (!view)
        return;
    view->hide();
    view->setParent(nullptr);
}

void View::paintBackground(QPainter &painter)
{
    if (!paintsBackground())
        return;
    if (m_cornerRadius <= 0 && m_borderWidth <= 0) {
        painter.fillRect(rect(), m_backgroundColor);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, m_cornerRadius > 0);
    const QRectF rect = QRectF(this->rect()).adjusted(m_borderWidth / 2, m_borderWidth / 2, -m_borderWidth / 2,
                                                       -m_borderWidth / 2);
    painter.setPen(m_borderWidth > 0 ? QPen(m_borderColor, m_borderWidth) : QPen(Qt::NoPen));
    painter.setBrush(m_backgroundColor);
    if (m_cornerRadius > 0)
        painter.drawRoundedRect(rect, m_cornerRadius, m_cornerRadius);
    else
        painter.drawRect(rect);
}

void View::drawContent(QPainter &painter)
{
    paintBackground(painter);
}

void View::paintEvent(QPaintEvent *)
{
    m_wholeRepaintPending = false;
    // A plain container draws nothing: no painter for it.
    if (!drawsContent() && !m_drawsSubviews)
        return;
    QPainter painter(this);
    drawWithSubviews(painter);
}

void View::drawWithSubviews(QPainter &painter)
{
    drawContent(painter);
    if (!m_drawsSubviews)
        return;
    for (QObject *child : children())
        if (View *view = drawnView(child); view && view->m_shown)
            drawSubview(painter, view);
}

void View::drawSubview(QPainter &painter, QWidget *subview)
{
    auto *view = qobject_cast<View *>(subview);
    // What the layer shows: an animation's current values while one runs.
    const bool layered = view && view->graphicsEffect();
    const double opacity = layered ? detail::layerOpacity(view) : 1.0;
    const QTransform transform = layered ? detail::layerTransform(view) : QTransform();
    // Only what changes the painter beyond its origin needs its state kept.
    const bool clip = view && view->m_clipsToBounds && !view->clipsOwnDrawing();
    const bool keepState = view && (opacity < 1 || !transform.isIdentity() || clip);
    const QPoint origin = subview->pos();
    if (keepState)
        painter.save();
    painter.translate(origin);
    if (view) {
        if (opacity < 1)
            painter.setOpacity(painter.opacity() * opacity);
        if (!transform.isIdentity()) {
            const QPointF centre = QRectF(view->rect()).center();
            painter.translate(centre);
            painter.setTransform(transform, true);
            painter.translate(-centre);
        }
        if (clip) {
            if (view->m_cornerRadius > 0) {
                QPainterPath rounded;
                rounded.addRoundedRect(QRectF(view->rect()), view->m_cornerRadius, view->m_cornerRadius);
                painter.setClipPath(rounded, Qt::IntersectClip);
            } else {
                painter.setClipRect(view->rect(), Qt::IntersectClip);
            }
        }
        view->drawContent(painter);
        // Qt paints nothing inside a view it sees hidden: its subviews are drawn here too.
        for (QObject *child : view->children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (widget && !widget->isWindow() && !isHiddenView(widget))
                drawSubview(painter, widget);
        }
    } else {
        subview->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    if (keepState)
        painter.restore();
    else
        painter.translate(-origin);
}

void View::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Qt's own repaint of these does not reach a view it sees hidden.
    if (m_drawnBySuperview
        && (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange
            || event->type() == QEvent::PaletteChange))
        setNeedsDisplay();
}

void View::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    if (event->added() && drawnView(event->child()))
        m_drawsSubviews = true;
    // A view that rounds its own drawing needs the mask again once it has subviews to clip.
    // (A removed child is no widget any more when it is being destroyed.)
    if (m_clipsToBounds && m_cornerRadius > 0 && (event->removed() || event->child()->isWidgetType()))
        updateMask();
}

void View::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyAutoresizing(this, event->oldSize());
    updateMask();
}

void View::updateSystemBackground()
{
    // A view that covers itself with its colour needs no background under it: as a window, Qt
    // would fill the whole of it first at every paint.
    setAttribute(Qt::WA_NoSystemBackground, m_backgroundColor.alpha() == 255 && m_cornerRadius <= 0);
}

void View::updateMask()
{
    // Every resize comes here: the subviews are looked at only for a view that could round itself.
    const bool rounded = m_clipsToBounds && m_cornerRadius > 0;
    m_roundsInPaint = rounded && roundsOwnDrawing()
                      && std::none_of(children().cbegin(), children().cend(),
                                      [](const QObject *child) { return child->isWidgetType(); });
    if (rounded && !m_roundsInPaint) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    } else {
        clearMask();
    }
}

} // namespace kit
