#include "kit/view/View.h"

#include "kit/view/Animation.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <cmath>

namespace kit {

namespace {
constexpr const char *kTag = "kitTag";
constexpr const char *kMask = "kitAutoresizing";
constexpr const char *kFrame = "kitFrame";
} // namespace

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
    if (auto *own = qobject_cast<View *>(view))
        own->m_frame = frame;
    else
        view->setProperty(kFrame, frame);
    if (animated)
        return;
    const QSize before = view->size();
    view->setGeometry(frame.toRect());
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

void View::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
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
    updateMask();
    update();
}

void View::setBorder(double width, const QColor &color)
{
    m_borderWidth = std::max(0.0, width);
    m_borderColor = color;
    update();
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
    update();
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

void View::paintEvent(QPaintEvent *)
{
    // A plain container draws nothing: no painter for it.
    if (!paintsBackground())
        return;
    QPainter painter(this);
    paintBackground(painter);
}

void View::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyAutoresizing(this, event->oldSize());
    updateMask();
}

void View::updateMask()
{
    if (m_clipsToBounds && m_cornerRadius > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    } else {
        clearMask();
    }
}

} // namespace kit
