/*
 * Runs target–action dispatch and mouse-driven touch tracking for Control. Actions live in
 * m_entries, each known by its target pointer and a key: "n:" plus a name, or "m:" plus the member
 * pointer's bytes. Adding a known pair merges its events. Removing clears event bits and drops
 * entries left with none, and prune drops entries whose weakly held target has died. Press, move
 * and release drive m_tracking, m_touchInside and highlighting, call the tracking hooks and send
 * touch events; disabling or hiding during a track cancels it and sends TouchCancel.
 */
#include "kit/view/Control.h"

#include <QMouseEvent>

namespace kit {

namespace {
QByteArray nameKey(QByteArrayView action)
{
    // An empty name gives an empty key, which eraseAction matches against every key, so
    // removeTarget(target) with no name removes all of that target's actions.
    return action.isEmpty() ? QByteArray() : QByteArray("n:") + action.toByteArray();
}
} // namespace

Control::Control(QWidget *parent) : View(parent) {}

Control::Control(const QRectF &frame, QWidget *parent) : View(frame, parent) {}

Control::~Control() = default;

void Control::addNamedAction(QObject *target, QByteArrayView action, Action fn, ControlEvents events)
{
    insertAction(target, nameKey(action), std::move(fn), events);
}

void Control::insertAction(QObject *target, const QByteArray &key, Action fn, ControlEvents events)
{
    // Pruning first means a dead entry's raw targetKey cannot match a new object that was
    // allocated at the same address.
    prune();
    for (Entry &entry : m_entries) {
        if (entry.targetKey == target && entry.key == key) {
            entry.events |= events;
            entry.fn = std::move(fn);
            return;
        }
    }
    Entry entry;
    entry.target = target;
    // targetKey keeps the raw pointer for matching after target is nulled. hasTarget separates an
    // action with no target, which stays alive, from one whose target was destroyed.
    entry.targetKey = target;
    entry.hasTarget = target != nullptr;
    entry.key = key;
    entry.events = events;
    entry.fn = std::move(fn);
    m_entries.push_back(std::move(entry));
}

bool Control::mergeEvents(QObject *target, const QByteArray &key, ControlEvents events)
{
    prune();
    for (Entry &entry : m_entries) {
        if (entry.targetKey == target && entry.key == key) {
            entry.events |= events;
            return true;
        }
    }
    return false;
}

void Control::eraseAction(QObject *target, const QByteArray &key, ControlEvents events)
{
    prune();
    for (Entry &entry : m_entries) {
        // A null target matches every target and an empty key matches every key. Only the given
        // bits are cleared, so an entry for TouchDown | TouchUpInside survives the removal of
        // TouchDown alone.
        if (target && entry.targetKey != target)
            continue;
        if (!key.isEmpty() && entry.key != key)
            continue;
        entry.events &= ~events;
    }
    // Entries with no events left are dropped, so actionCount and dispatch never see empty
    // entries.
    std::erase_if(m_entries, [](const Entry &entry) { return entry.events == ControlEvents(); });
}

void Control::removeTarget(QObject *target, QByteArrayView action, ControlEvents events)
{
    eraseAction(target, nameKey(action), events);
}

QList<QObject *> Control::allTargets() const
{
    QList<QObject *> targets;
    for (const Entry &entry : m_entries)
        if (entry.hasTarget && entry.target && !targets.contains(entry.target.data()))
            targets << entry.target.data();
    return targets;
}

int Control::actionCount(ControlEvents events) const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [events](const Entry &entry) { return entry.alive() && (entry.events & events); }));
}

void Control::prune()
{
    std::erase_if(m_entries, [](const Entry &entry) { return !entry.alive(); });
}

void Control::sendActionsForControlEvents(ControlEvents events)
{
    // An action may add or remove actions, or delete this control: run a snapshot, stop once gone.
    std::vector<Action> actions;
    // The functions are copied before any of them runs, so actions added or erased during dispatch
    // neither run in this round nor break the loop.
    for (const Entry &entry : m_entries)
        if (entry.alive() && (entry.events & events) && entry.fn)
            actions.push_back(entry.fn);
    QPointer<Control> self(this);
    for (const Action &action : actions) {
        // An earlier action may have deleted the control; the rest are skipped.
        if (!self)
            return;
        action(this);
    }
}

void Control::fireTouchUpInside()
{
    if (!isEnabled() || !isVisible() || !userInteractionEnabled())
        return;
    QPointer<Control> self(this);
    sendActionsForControlEvents(ControlEvent::TouchDown);
    // The touch-down actions may have deleted the control, so touch-up is sent only if it still
    // exists.
    if (self)
        sendActionsForControlEvents(ControlEvent::TouchUpInside);
}

ControlStates Control::state() const
{
    // Flags combine: a highlighted control that is disabled reports Highlighted | Disabled.
    ControlStates state = ControlState::Normal;
    if (m_highlighted)
        state |= ControlState::Highlighted;
    if (!isEnabled())
        state |= ControlState::Disabled;
    if (m_selected)
        state |= ControlState::Selected;
    return state;
}

void Control::setHighlighted(bool highlighted)
{
    // Setting the same value does not repaint and does not emit stateChanged.
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    controlStateDidChange();
}

void Control::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    controlStateDidChange();
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment alignment)
{
    m_hAlign = alignment;
    update();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment alignment)
{
    m_vAlign = alignment;
    update();
}

bool Control::beginTracking(const QPointF &)
{
    return true;
}

bool Control::continueTracking(const QPointF &)
{
    return true;
}

void Control::endTracking(const QPointF &) {}

void Control::cancelTracking() {}

void Control::controlStateDidChange()
{
    update();
    Q_EMIT stateChanged();
}

void Control::mousePressEvent(QMouseEvent *event)
{
    // Only the left button starts a track, and a press that comes while a track is running is
    // ignored so the track does not restart.
    if (event->button() != Qt::LeftButton || m_tracking) {
        event->ignore();
        return;
    }
    event->accept();
    const QPointF pos = event->position();
    m_touchInside = true;
    m_tracking = true;
    QPointer<Control> self(this);
    setHighlighted(true);
    // Qt's default double-click handler calls mousePressEvent, so a double click sends TouchDown
    // together with TouchDownRepeat.
    sendActionsForControlEvents(event->type() == QEvent::MouseButtonDblClick
                                    ? ControlEvents(ControlEvent::TouchDown) | ControlEvent::TouchDownRepeat
                                    : ControlEvents(ControlEvent::TouchDown));
    // A touch-down action may have disabled, hidden or deleted the control.
    if (!self || !m_tracking)
        return;
    // If beginTracking refuses, m_tracking is cleared and the release that follows sends nothing.
    if (!beginTracking(pos)) {
        m_tracking = false;
        if (self)
            setHighlighted(false);
    }
}

void Control::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_tracking) {
        event->ignore();
        return;
    }
    event->accept();
    const QPointF pos = event->position();
    const bool wasInside = m_touchInside;
    // Inside is tested against the control's own rect with no margin, so one pixel past the edge
    // counts as outside.
    m_touchInside = QRectF(rect()).contains(pos);
    QPointer<Control> self(this);
    setHighlighted(m_touchInside);
    if (!continueTracking(pos)) {
        if (self)
            stopTracking(false, pos);
        return;
    }
    ControlEvents events = m_touchInside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside;
    // Enter and exit are added only on the move that crosses the edge: going out sends
    // TouchDragOutside | TouchDragExit once, and later moves send only TouchDragOutside.
    if (m_touchInside != wasInside)
        events |= m_touchInside ? ControlEvent::TouchDragEnter : ControlEvent::TouchDragExit;
    if (self)
        sendActionsForControlEvents(events);
}

void Control::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_tracking) {
        event->ignore();
        return;
    }
    event->accept();
    const QPointF pos = event->position();
    m_touchInside = QRectF(rect()).contains(pos);
    QPointer<Control> self(this);
    // endTracking runs while m_tracking is still true and before the touch-up event, and it may
    // delete the control.
    endTracking(pos);
    if (!self)
        return;
    m_tracking = false;
    setHighlighted(false);
    sendActionsForControlEvents(m_touchInside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Control::stopTracking(bool cancelled, const QPointF &pos)
{
    // This guard stops the hooks from running twice when a cancel follows an end.
    if (!m_tracking)
        return;
    m_tracking = false;
    if (cancelled)
        cancelTracking();
    else
        endTracking(pos);
    setHighlighted(false);
}

void Control::changeEvent(QEvent *event)
{
    View::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // A track is cancelled before the TouchCancel actions run. controlStateDidChange runs on
        // every enabled change, tracking or not.
        if (!isEnabled() && m_tracking) {
            stopTracking(true, {});
            sendActionsForControlEvents(ControlEvent::TouchCancel);
        }
        controlStateDidChange();
    }
}

void Control::hideEvent(QHideEvent *event)
{
    View::hideEvent(event);
    // Hiding during a track cancels it, so a later release finds no track and sends no touch-up.
    if (m_tracking) {
        stopTracking(true, {});
        sendActionsForControlEvents(ControlEvent::TouchCancel);
    }
}

} // namespace kit
