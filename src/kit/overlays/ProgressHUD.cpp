#include "kit/overlays/ProgressHUD.h"

#include "kit/controls/ActivityIndicator.h"
#include "kit/view/Fonts.h"
#include "kit/lists/ScrollView.h"
#include "kit/view/TextMetrics.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace kit {

namespace {
constexpr double kMargin = 20;
constexpr double kPadding = 4;
constexpr double kLabelSize = 16;
constexpr double kMinBox = 0;
constexpr const char *kHudName = "kit.ProgressHUD";
} // namespace

ProgressHUD::ProgressHUD(QWidget *view) : View(view)
{
    setObjectName(QString::fromLatin1(kHudName));
    setProperty(ScrollView::kBlocksScrollingProperty, true);
    m_spinner = new ActivityIndicator(ActivityIndicator::Style::WhiteLarge, this);
    m_spinner->setHidesWhenStopped(true);
    if (view) {
        setFrame(QRectF(view->rect()));
        view->installEventFilter(this);
    }
    QWidget::hide();
}

ProgressHUD::~ProgressHUD()
{
    m_delayedHide.cancel();
    m_fade.cancel();
    setGuardsFloatingViews(false);
}

ProgressHUD *ProgressHUD::show(QWidget *view, const QString &text, bool animated)
{
    if (!view)
        return nullptr;
    auto *hud = new ProgressHUD(view);
    hud->setLabelText(text);
    hud->m_removeOnHide = true;
    hud->raise();
    hud->show(animated);
    return hud;
}

int ProgressHUD::hideAll(QWidget *view, bool animated)
{
    if (!view)
        return 0;
    const auto huds = view->findChildren<ProgressHUD *>(QString::fromLatin1(kHudName), Qt::FindDirectChildrenOnly);
    for (ProgressHUD *hud : huds) {
        hud->m_removeOnHide = true;
        hud->hide(animated);
    }
    return int(huds.size());
}

ProgressHUD *ProgressHUD::current(QWidget *view)
{
    if (!view)
        return nullptr;
    ProgressHUD *top = nullptr;
    // children() is in stacking order, bottom first.
    for (QObject *child : view->children())
        if (auto *hud = qobject_cast<ProgressHUD *>(child); hud && hud->m_shown)
            top = hud;
    return top;
}

void ProgressHUD::setLabelText(const QString &text)
{
    m_labelText = text;
    m_labelWidth = -1;
    m_boxLaidOut = false;
    update();
}

void ProgressHUD::show(bool animated)
{
    m_delayedHide.cancel();
    m_fade.cancel();
    m_shown = true;
    if (QWidget *view = parentWidget())
        setFrame(QRectF(view->rect()));
    m_spinner->startAnimating();
    const double from = isHidden() ? 0.0 : alpha();
    QWidget::show();
    setGuardsFloatingViews(true);
    if (!animated) {
        setAlpha(1);
        return;
    }
    setAlpha(from);
    m_fade = Tween::run(this, kFadeDuration * (1 - from), AnimationCurve::EaseOut,
                        [this, from](double t) { setAlpha(from + (1 - from) * t); });
}

void ProgressHUD::hide(bool animated)
{
    m_delayedHide.cancel();
    if (!m_shown)
        return;
    m_shown = false;
    m_fade.cancel();
    if (!animated || isHidden()) {
        finishHide();
        return;
    }
    const double from = alpha();
    m_fade = Tween::run(
        this, kFadeDuration * from, AnimationCurve::EaseIn, [this, from](double t) { setAlpha(from * (1 - t)); },
        [this] { finishHide(); });
}

void ProgressHUD::hide(bool animated, double afterDelay)
{
    m_delayedHide.cancel();
    m_delayedHide = kit::after(this, afterDelay, [this, animated] { hide(animated); });
}

void ProgressHUD::finishHide()
{
    m_spinner->stopAnimating();
    setGuardsFloatingViews(false);
    QWidget::hide();
    setAlpha(1);
    if (m_removeOnHide)
        deleteLater();
}

QRectF ProgressHUD::boxRect() const
{
    const double maxText = std::max(0.0, width() - 4 * kMargin);
    if (m_labelWidth != maxText) {
        m_labelWidth = maxText;
        m_labelSize = m_labelText.isEmpty() ? QSizeF() : textSize(m_labelText, boldSystemFont(kLabelSize), maxText);
    }
    const QSizeF label = m_labelSize;
    const QSizeF spinner = m_spinner->frame().size();
    double w = std::max(spinner.width(), label.width()) + 2 * kMargin;
    double h = spinner.height() + 2 * kMargin;
    if (!label.isEmpty())
        h += kPadding + label.height();
    w = std::max({w, h, kMinBox});
    return QRectF((width() - w) / 2, (height() - h) / 2, w, h);
}

void ProgressHUD::layoutBox()
{
    m_boxLaidOut = true;
    const QRectF box = boxRect();
    const QSizeF spinner = m_spinner->frame().size();
    m_spinner->setFrame(QRectF(box.center().x() - spinner.width() / 2, box.top() + kMargin, spinner.width(), spinner.height()));
}

bool ProgressHUD::eventFilter(QObject *watched, QEvent *event)
{
    if (m_guardsFloatingViews && takesTouchOf(watched, event)) {
        event->accept();
        return true;
    }
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setFrame(QRectF(parentWidget()->rect()));
        m_boxLaidOut = false;
    }
    return false;
}

// Views floating over the HUD's view are not its subviews: Qt hands their touches to them, past
// the HUD. While it shows, the HUD looks at the application's touches for them.
void ProgressHUD::setGuardsFloatingViews(bool guards)
{
    if (guards == m_guardsFloatingViews)
        return;
    m_guardsFloatingViews = guards;
    if (guards)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

namespace {
// The window's own child the widget lies in: the root screen, a presented screen, the status bar
// or the overlay layer of a kit window.
const QWidget *windowLayerOf(const QWidget *widget)
{
    const QWidget *layer = widget;
    while (layer->parentWidget() && !layer->parentWidget()->isWindow())
        layer = layer->parentWidget();
    return layer;
}
} // namespace

// A touch in the HUD's area on a widget outside its view but in the same layer of the window is on
// a view floating over it. The view's own subviews keep their stacking, and what lies in another
// layer (a pop-up, a screen presented later, the status bar) is over the HUD by right.
bool ProgressHUD::takesTouchOf(QObject *receiver, QEvent *event) const
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        break;
    default:
        return false;
    }
    auto *target = qobject_cast<QWidget *>(receiver);
    const QWidget *view = parentWidget();
    if (!target || !view || !isVisible() || target->window() != window() || target == view || view->isAncestorOf(target))
        return false;
    if (windowLayerOf(target) != windowLayerOf(view))
        return false;
    const QPointF global = static_cast<QSinglePointEvent *>(event)->globalPosition();
    return rect().contains(mapFromGlobal(global).toPoint());
}

void ProgressHUD::paintEvent(QPaintEvent *event)
{
    // Laid out here, not when made or shown: a HUD is often hidden again before it is ever seen
    // (a page that arrives within its fade-in), and its label is then never measured.
    if (!m_boxLaidOut || m_labelWidth != std::max(0.0, width() - 4 * kMargin))
        layoutBox();
    View::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = boxRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 204));
    painter.drawRoundedRect(box, 10, 10);
    const double y = box.top() + kMargin + m_spinner->frame().height() + kPadding;
    painter.setPen(Qt::white);
    const QRectF textArea(box.left() + kMargin / 2, 0, box.width() - kMargin, 0);
    if (!m_labelText.isEmpty()) {
        const QFont font = boldSystemFont(kLabelSize);
        // The box is as wide as the label measured in boxRect(), so it wraps as measured there.
        const double h = m_labelSize.height();
        painter.setFont(font);
        painter.drawText(QRectF(textArea.left(), y, textArea.width(), h + 2), Qt::AlignHCenter | Qt::TextWordWrap, boundedText(m_labelText));
    }
}

// While shown the HUD stands between the user and its view.
void ProgressHUD::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void ProgressHUD::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void ProgressHUD::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void ProgressHUD::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

} // namespace kit
