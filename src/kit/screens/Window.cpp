/*
 * Implements the app's window, a fixed-size widget that stacks the root screen's view, the views
 * of presented screens, a status bar and an overlay layer, and tracks the key window per Context.
 * Changing or showing the root starts its appearance transition at once and ends it in a later
 * turn through mainAsync, then lets the old root go. The status bar and overlay are laid out by
 * layoutLayers on every resize and orientation change. The destructor sets m_closing first, so
 * layoutLayers and setInterfaceOrientation do nothing while owned screens are torn down.
 */
#include "kit/screens/Window.h"

#include "kit/core/Clock.h"
#include "kit/core/Context.h"
#include "kit/core/DeviceProfile.h"
#include "kit/view/Animation.h"
#include "kit/view/Fonts.h"
#include "kit/view/StatusBarScrollTarget.h"
#include "kit/screens/ScreensLog.h"
#include "kit/view/View.h"
#include "kit/screens/ViewController.h"

#include <QChildEvent>
#include <QGraphicsEffect>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace kit {

namespace {

// The current context's key window.
struct KeyWindow {
    // A QPointer, so a window that has been destroyed reads back as null rather than dangling.
    QPointer<Window> window;
};

// Returns a reference into the context's service, so assigning through it changes the key window
// for that context only.
QPointer<Window> &keyWindowRef()
{
    return Context::current().service<KeyWindow>().window;
}

// Paints the current time from kit::Clock as HH:mm on each repaint, and turns a press into the
// window's statusBarTapped signal.
class StatusBar : public View {
public:
    StatusBar(Window *window) : View(window), m_window(window) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(Qt::black);
        painter.setFont(boldSystemFont(12));
        painter.drawText(QRectF(rect()), Qt::AlignCenter, Clock::instance().now().toString(u"HH:mm"_s));
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        // The press is accepted so it stops here, and its position is mapped from the bar's
        // coordinates into the window's before it is emitted.
        Q_EMIT m_window->statusBarTapped(mapTo(m_window, event->position()));
    }

private:
    Window *m_window;
};

// Over everything, for pop-ups and toasts; its shape is the union of its children, so a touch
// elsewhere reaches the screens below. Hidden while it holds nothing.
class OverlayLayer : public View {
public:
    // Starts hidden because it has no children yet; reshape shows it once a visible child gives it
    // a non-empty shape.
    explicit OverlayLayer(QWidget *parent) : View(parent) { hide(); }

    void reshape()
    {
        // The shape is the union of the visible children's frames, each widened by its graphics
        // effect's bounds. For example, a child at (10, 20) whose effect bounds are (-5, -5, 110,
        // 60) adds the area (5, 15, 110, 60).
        QRegion shape;
        for (QObject *object : children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (!child || child->isHidden())
                continue;
            QRect area = child->geometry();
            if (QGraphicsEffect *effect = child->graphicsEffect())
                area |= effect->boundingRect().toAlignedRect().translated(child->pos());
            shape |= area;
        }
        if (shape.isEmpty()) {
            hide();
            return;
        }
        // The mask limits the layer's input to that shape, so a touch elsewhere reaches the views
        // below it.
        setMask(shape);
        show();
        raise();
    }

protected:
    void childEvent(QChildEvent *event) override
    {
        View::childEvent(event);
        // Widget children get this layer as their event filter, so their show, hide, move and
        // resize also reshape the layer.
        if (event->added() && event->child()->isWidgetType())
            event->child()->installEventFilter(this);
        // Queued to a later turn, so the shape is computed after the current add or remove has
        // finished.
        if (event->added() || event->removed())
            QMetaObject::invokeMethod(this, [this] { reshape(); }, Qt::QueuedConnection);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::Move:
        case QEvent::Resize:
            // Reacts only while the watched widget is still this layer's child, since the filter
            // stays installed on a child that has been moved elsewhere.
            if (watched->parent() == this)
                reshape();
            break;
        default:
            break;
        }
        return View::eventFilter(watched, event);
    }
};

} // namespace

// Sized from the current device profile's screen.
Window::Window(QWidget *parent) : Window(DeviceProfile::current().screenSize.toSize(), parent) {}

Window::Window(const QSize &size, QWidget *parent) : QWidget(parent), m_screenSize(size)
{
    setFixedSize(size);
    // Marked opaque because paintEvent fills the whole rect with black.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto *statusBar = new StatusBar(this);
    m_statusBar = statusBar;
    m_overlay = new OverlayLayer(this);
    layoutLayers();
    // The phone's own answer to a status-bar tap, whatever the app does with it.
    connect(this, &Window::statusBarTapped, this, [this] { StatusBarScrollTarget::scrollToTopInWindow(this); });
}

Window::~Window()
{
    // The screens it owns go first, while the window is still whole, so that their teardown (a
    // screen turning the window back, say) reaches a window, never a widget half destroyed; and
    // nothing is laid out meanwhile.
    m_closing = true;
    if (keyWindowRef() == this)
        keyWindowRef() = nullptr;
    ViewController::deleteOwnedControllers(this);
    // A root owned by another QObject keeps its view: the view is taken out of the window before
    // the window's child widgets are deleted with it.
    if (m_root && m_root->isViewLoaded() && m_root->parent() != this && m_root->view()->parentWidget() == this) {
        m_root->view()->hide();
        m_root->view()->setParent(nullptr);
    }
}

ViewController *Window::rootViewController() const
{
    return m_root;
}

Window *Window::keyWindow()
{
    return keyWindowRef();
}

void Window::setRootViewController(ViewController *controller)
{
    // Setting the current root again does nothing, so a root is never let go while it is still in
    // place.
    if (controller == m_root)
        return;
    QPointer<ViewController> old = m_root;
    const bool visible = isVisible();
    if (old) {
        // The old root gets will-disappear only while the window is visible, without animation,
        // matching the unanimated appear below.
        if (visible)
            old->beginAppearanceTransition(false, false);
        if (old->isViewLoaded() && old->view()->parentWidget() == this) {
            old->view()->hide();
            old->view()->setParent(nullptr);
        }
    }
    m_root = controller;
    if (controller) {
        ViewController::adopt(this, controller);
        View *view = controller->view();
        view->setParent(this);
        setFrame(view, QRectF(rect()));
        view->show();
        // Lowered so that it sits under presented views, the status bar and the overlay.
        view->lower();
        if (visible)
            controller->beginAppearanceTransition(true, false);
    }
    QPointer<ViewController> now(controller);
    QPointer<Window> self(this);
    // The did-callbacks run in a later turn, and the QPointers skip any controller deleted by
    // then. The old root is released only if it is not the root again; for example, after setting
    // B and then A again within one turn, the first callback sees A as the root and keeps it.
    mainAsync(this, [self, old, now, visible] {
        if (visible && old)
            old->endAppearanceTransition();
        if (visible && now)
            now->endAppearanceTransition();
        if (old && self && old != self->m_root)
            ViewController::release(self, old);
    });
}

void Window::makeKeyAndVisible()
{
    keyWindowRef() = this;
    const bool wasVisible = isVisible();
    show();
    activateWindow();
    // Appearance runs only when the window goes from hidden to shown, so calling this again on a
    // visible window only makes it key.
    if (!wasVisible && m_root) {
        m_root->beginAppearanceTransition(true, false);
        QPointer<ViewController> root(m_root);
        mainAsync(this, [root] {
            if (root)
                root->endAppearanceTransition();
        });
    }
}

void Window::setStatusBarHidden(bool hidden, bool animated)
{
    m_statusBarHidden = hidden;
    auto *bar = static_cast<StatusBar *>(m_statusBar);
    if (!animated) {
        // Without animation, any running fade is cancelled and the bar is left fully opaque, with
        // only its visibility changed.
        Animation::removeAllAnimations(bar);
        bar->setAlpha(1);
        bar->setVisible(!hidden);
        return;
    }
    // A fade, as the platform's.
    bar->show();
    // When showing, the fade starts from fully transparent.
    if (!hidden)
        bar->setAlpha(0);
    // The bar is the window's own child: alive as long as the window.
    Animation::animate(
        this, 0.25, [bar, hidden] { bar->setAlpha(hidden ? 0 : 1); },
        [bar, this, hidden](bool) {
            // The completion applies only if no later call changed the state. For example, hiding
            // with animation and then showing before 0.25 seconds pass leaves this completion
            // doing nothing.
            if (m_statusBarHidden == hidden) {
                bar->setVisible(!hidden);
                bar->setAlpha(1);
            }
        });
}

QRectF Window::statusBarFrame() const
{
    return m_statusBarHidden ? QRectF() : QRectF(0, 0, width(), kStatusBarHeight);
}

QImage Window::snapshotImage()
{
    return grab().toImage();
}

bool Window::snapshot(const QString &pngPath)
{
    const QImage image = snapshotImage();
    if (image.isNull() || !image.save(pngPath, "PNG")) {
        qCWarning(lcScreens) << "could not write the snapshot" << pngPath;
        return false;
    }
    return true;
}

void Window::addPresentedView(View *view)
{
    view->setParent(this);
    setFrame(view, QRectF(rect()));
    view->show();
    // Placed under the status bar, so the bar, and the overlay above it, stay on top of presented
    // screens.
    view->stackUnder(m_statusBar);
}

void Window::setInterfaceOrientation(Qt::ScreenOrientation orientation)
{
    // PrimaryOrientation is taken as portrait.
    if (orientation == Qt::PrimaryOrientation)
        orientation = Qt::PortraitOrientation;
    if (orientation == m_orientation || m_closing)
        return;
    m_orientation = orientation;
    const bool landscape = orientation == Qt::LandscapeOrientation || orientation == Qt::InvertedLandscapeOrientation;
    // Landscape exchanges width and height; for example, a 320×480 screen becomes a 480×320
    // window.
    setFixedSize(landscape ? m_screenSize.transposed() : m_screenSize);
    layoutLayers();
}

void Window::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutLayers();
}

void Window::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

void Window::layoutLayers()
{
    if (m_closing)
        return;
    setFrame(m_statusBar, QRectF(0, 0, width(), kStatusBarHeight));
    setFrame(m_overlay, QRectF(rect()));
    const bool portrait = m_orientation == Qt::PortraitOrientation || m_orientation == Qt::InvertedPortraitOrientation;
    if (m_root && m_root->isViewLoaded() && m_root->view()->parentWidget() == this)
        setFrame(m_root->view(), portrait ? QRectF(rect()) : QRectF(QPointF(0, 0), QSizeF(m_screenSize)));
    m_statusBar->raise();
    if (m_overlay->isVisible() || !m_overlay->isHidden())
        m_overlay->raise();
}

} // namespace kit
