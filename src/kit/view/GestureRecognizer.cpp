/*
 * Routes the application's input events to gesture recognisers and turns them into taps and
 * pinches. One GestureDispatch per context filters every event, skips the copies Qt passes up to
 * parent widgets, and calls handle on each enabled recogniser whose view is the event's widget or
 * contains it. Recognisers register with the dispatch when built and unregister when destroyed.
 * Each subclass follows its gesture in handle and reports it through transition, which runs the
 * action and then returns finished gestures to Possible.
 */
#include "kit/view/GestureRecognizer.h"

#include "kit/core/Context.h"

#include <QApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kit {

// One filter on the application, a service of the current context, hands each recogniser the
// events of its view's widgets. Qt hands an event that a child does not take to its parents as the
// same event object: it is handled once.
class GestureDispatch : public QObject {
public:
    // The dispatch belongs to the current context, which builds it through the private constructor
    // it is a friend to.
    static GestureDispatch &instance() { return Context::current().service<GestureDispatch>(); }

    void add(GestureRecognizer *recognizer) { m_recognizers.push_back(recognizer); }
    void remove(GestureRecognizer *recognizer) { std::erase(m_recognizers, recognizer); }

protected:
    // Every path returns false, so widgets still get all their input and recognisers only observe
    // it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::NativeGesture:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            break;
        default:
            return false;
        }
        if (!watched->isWidgetType())
            return false;
        auto *target = static_cast<QWidget *>(watched);
        const auto *input = static_cast<QInputEvent *>(event);
        // A repeat is the same event object, type and timestamp reaching an ancestor of the widget
        // it last reached, as when Qt propagates an event the child left unaccepted. Skipping it
        // means each recogniser sees the input once, at its deepest widget.
        const bool again = event == m_last && event->type() == m_lastType && input->timestamp() == m_lastTime
                           && m_lastTarget && m_lastTarget != target && target->isAncestorOf(m_lastTarget);
        m_last = event;
        m_lastType = event->type();
        m_lastTime = input->timestamp();
        m_lastTarget = target;
        if (again)
            return false;
        // Iterates over a copy because an action may create or destroy recognisers during the
        // loop; the lookup skips any removed since the copy was taken.
        const std::vector<GestureRecognizer *> recognizers = m_recognizers;
        for (GestureRecognizer *r : recognizers) {
            if (std::find(m_recognizers.begin(), m_recognizers.end(), r) == m_recognizers.end())
                continue;
            // m_view is a QPointer, so a recogniser whose view was deleted reads null here and is
            // skipped.
            if (r->m_enabled && r->m_view && (r->m_view == target || r->m_view->isAncestorOf(target)))
                r->handle(target, event);
        }
        return false;
    }

private:
    friend class Context;
    GestureDispatch() { qApp->installEventFilter(this); }
    std::vector<GestureRecognizer *> m_recognizers;
    // The event last seen, to know the copies Qt hands up to the parents.
    const QEvent *m_last = nullptr;
    QEvent::Type m_lastType = QEvent::None;
    quint64 m_lastTime = 0;
    QPointer<QWidget> m_lastTarget;
};

GestureRecognizer::GestureRecognizer(Action action, QObject *parent) : QObject(parent), m_action(std::move(action))
{
    // Uses the dispatch of the context that is current at construction; if that dispatch is
    // destroyed first, m_dispatch becomes null and the destructor skips removal.
    m_dispatch = &GestureDispatch::instance();
    m_dispatch->add(this);
}

GestureRecognizer::~GestureRecognizer()
{
    if (m_dispatch)
        m_dispatch->remove(this);
}

void GestureRecognizer::attach(QWidget *view)
{
    m_view = view;
    // As the parent, the view deletes the recogniser; attached lets a subclass prepare the view,
    // as the pinch does by enabling touch events.
    setParent(view);
    attached();
}

bool GestureRecognizer::receives(const QPointF &inView)
{
    return !m_shouldReceiveTouch || m_shouldReceiveTouch(this, inView);
}

void GestureRecognizer::transition(State state)
{
    m_state = state;
    if ((state == State::Began || state == State::Changed || state == State::Ended) && m_action) {
        // The action may delete this recogniser, so the guard and the copied action keep the call
        // and the return valid.
        QPointer<GestureRecognizer> self(this);
        const Action action = m_action;
        action(this);
        if (!self)
            return;
    }
    // Ended, Cancelled and Failed fall back to Possible only after the action has seen them, so
    // the next gesture starts fresh.
    if (state == State::Ended || state == State::Cancelled || state == State::Failed)
        m_state = State::Possible;
}

void TapGestureRecognizer::handle(QWidget *target, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease
        && event->type() != QEvent::MouseMove)
        return;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPointF at = view()->mapFromGlobal(mouse->globalPosition());
    Q_UNUSED(target)
    if (event->type() == QEvent::MouseButtonPress) {
        // Only a left press at a received point starts a tap; any other press also drops a tap in
        // progress.
        m_tracking = mouse->button() == Qt::LeftButton && receives(at);
        m_pressAt = at;
        return;
    }
    if (!m_tracking)
        return;
    const QPointF moved = at - m_pressAt;
    // Only a distance strictly over kSlop cancels. A press at (0,0) and a release at (6,8) are
    // exactly 10 apart and still tap; at (6,9) they are about 10.8 apart and do not.
    if (std::hypot(moved.x(), moved.y()) > kSlop) {
        m_tracking = false;
        return;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        m_tracking = false;
        setLocation(at);
        transition(State::Ended);
    }
}

void PinchGestureRecognizer::attached()
{
    view()->setAttribute(Qt::WA_AcceptTouchEvents);
}

void PinchGestureRecognizer::handle(QWidget *target, QEvent *event)
{
    Q_UNUSED(target)
    switch (event->type()) {
    case QEvent::NativeGesture: {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        const QPointF at = view()->mapFromGlobal(gesture->globalPosition());
        switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
            m_active = receives(at);
            m_scale = 1;
            break;
        case Qt::ZoomNativeGesture:
            if (!m_active)
                return;
            setLocation(at);
            // Zoom steps compound: values 0.1 then 0.1 give 1.1 × 1.1 = 1.21. The first step moves
            // the gesture to Began and later steps to Changed.
            m_scale *= 1 + gesture->value();
            transition(state() == State::Possible ? State::Began : State::Changed);
            break;
        case Qt::EndNativeGesture:
            if (m_active && state() != State::Possible)
                transition(State::Ended);
            m_active = false;
            break;
        default:
            break;
        }
        return;
    }
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        const QPointF at = view()->mapFromGlobal(wheel->globalPosition());
        if (!(wheel->modifiers() & Qt::ControlModifier) || wheel->angleDelta().y() == 0 || !receives(at))
            return;
        setLocation(at);
        // One notch is a whole pinch, begun and ended at once; 0.8 is 1/1.25, so a notch in and a
        // notch out cancel out.
        m_scale = wheel->angleDelta().y() > 0 ? 1.25 : 0.8;
        transition(State::Began);
        transition(State::Ended);
        return;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto *touch = static_cast<QTouchEvent *>(event);
        const auto &points = touch->points();
        // Dropping to one finger, or an ending or cancelled touch, ends a pinch that has begun; a
        // cancelled touch reports Cancelled.
        if (event->type() == QEvent::TouchCancel || points.size() < 2 || event->type() == QEvent::TouchEnd) {
            if (m_active && state() != State::Possible)
                transition(event->type() == QEvent::TouchCancel ? State::Cancelled : State::Ended);
            m_active = false;
            return;
        }
        const QPointF a = view()->mapFromGlobal(points.at(0).globalPosition());
        const QPointF b = view()->mapFromGlobal(points.at(1).globalPosition());
        const double distance = std::hypot(a.x() - b.x(), a.y() - b.y());
        setLocation((a + b) / 2);
        if (!m_active) {
            // The first two-finger event only records the start distance; requiring a distance
            // above 0 keeps the division below defined.
            m_active = receives(a) && receives(b) && distance > 0;
            m_startDistance = distance;
            m_scale = 1;
            return;
        }
        // Scale is measured against the start distance: fingers that started 100 apart and are now
        // 150 apart give 1.5.
        m_scale = distance / m_startDistance;
        transition(state() == State::Possible ? State::Began : State::Changed);
        // A finger lifted ends the pinch.
        if (std::any_of(points.begin(), points.end(), [](const QEventPoint &p) { return p.state() == QEventPoint::Released; })) {
            transition(State::Ended);
            m_active = false;
        }
        return;
    }
    default:
        return;
    }
}

} // namespace kit
