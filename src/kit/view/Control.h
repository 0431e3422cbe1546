#pragma once

#include "kit/view/View.h"

#include <QByteArray>
#include <QMarginsF>
#include <QPointer>

#include <cstring>
#include <functional>
#include <vector>

namespace kit {

enum class ControlEvent : quint32 {
    TouchDown = 1u << 0,
    TouchDownRepeat = 1u << 1,
    TouchDragInside = 1u << 2,
    TouchDragOutside = 1u << 3,
    TouchDragEnter = 1u << 4,
    TouchDragExit = 1u << 5,
    TouchUpInside = 1u << 6,
    TouchUpOutside = 1u << 7,
    TouchCancel = 1u << 8,
    ValueChanged = 1u << 12,
    EditingDidBegin = 1u << 16,
    EditingChanged = 1u << 17,
    EditingDidEnd = 1u << 18,
    EditingDidEndOnExit = 1u << 19,
    AllTouchEvents = 0x00000fffu,
    AllEditingEvents = 0x000f0000u,
    AllEvents = 0xffffffffu,
};
Q_DECLARE_FLAGS(ControlEvents, ControlEvent)
Q_DECLARE_OPERATORS_FOR_FLAGS(ControlEvents)

// A control's state is a combination: a disabled selected button is Disabled | Selected.
enum class ControlState : int {
    Normal = 0,
    Highlighted = 1 << 0,
    Disabled = 1 << 1,
    Selected = 1 << 2,
};
Q_DECLARE_FLAGS(ControlStates, ControlState)
Q_DECLARE_OPERATORS_FOR_FLAGS(ControlStates)

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

// Insets in the platform's order: top, left, bottom, right.
inline QMarginsF edgeInsets(double top, double left, double bottom, double right)
{
    return QMarginsF(left, top, right, bottom);
}

// A view that turns presses into control events and sends them to its targets (target–action).
// An action is known by its target and its name (or member function): adding the same pair again
// only adds events, so hosts that connect their actions every time they show a view never get a
// double call. Targets are held weakly; an action of a destroyed target is dropped.
// Enabled is the widget's own enabled state: a disabled control gets no presses.
class Control : public View {
    Q_OBJECT
public:
    explicit Control(QWidget *parent = nullptr);
    explicit Control(const QRectF &frame, QWidget *parent = nullptr);
    ~Control() override;

    // target->method(sender) for the events; the sender is passed as S* (QObject, QWidget, Control
    // or the control's own class).
    template <class T, class S>
    void addTarget(T *target, void (T::*method)(S *), ControlEvents events = ControlEvent::TouchUpInside)
    {
        const QByteArray key = memberKey(method);
        // A reused cell adds its actions again at every filling: a known action only gains events.
        if (mergeEvents(target, key, events))
            return;
        QPointer<QObject> guard(target);
        insertAction(target, key, [guard, target, method](Control *sender) {
            if (guard)
                (target->*method)(dynamic_cast<S *>(sender));
        }, events);
    }
    template <class T, class S>
    void removeTarget(T *target, void (T::*method)(S *), ControlEvents events = ControlEvent::AllEvents)
    {
        eraseAction(target, memberKey(method), events);
    }
    // Removes the named action (every action when name is empty) of target (of every target when
    // null) for the events.
    void removeTarget(QObject *target, QByteArrayView action = {}, ControlEvents events = ControlEvent::AllEvents);
    QList<QObject *> allTargets() const;
    // The number of actions that the events would run.
    int actionCount(ControlEvents events) const;

    // Runs the actions of the events now, in the order they were added, whatever the state.
    void sendActionsForControlEvents(ControlEvents events);
    // A tap from code: touch-down then touch-up-inside, ignored like a real tap when the control is
    // disabled, hidden or does not take touches.
    void fireTouchUpInside();

    ControlStates state() const;
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isTracking() const { return m_tracking; }
    // Kept for screens that set it; a mouse gives one touch at a time anyway.
    bool isExclusiveTouch() const { return m_exclusiveTouch; }
    void setExclusiveTouch(bool exclusive) { m_exclusiveTouch = exclusive; }

    ContentHorizontalAlignment contentHorizontalAlignment() const { return m_hAlign; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);
    ContentVerticalAlignment contentVerticalAlignment() const { return m_vAlign; }
    void setContentVerticalAlignment(ContentVerticalAlignment alignment);

Q_SIGNALS:
    void stateChanged();

protected:
    using Action = std::function<void(Control *)>;
    // For subclasses' typed addTarget overloads: the action is known by (target, action).
    void addNamedAction(QObject *target, QByteArrayView action, Action fn, ControlEvents events);

    // Touch tracking hooks, in the control's coordinates. begin runs after the touch-down actions;
    // returning false from begin or continue ends the tracking (the release then sends nothing).
    virtual bool beginTracking(const QPointF &pos);
    virtual bool continueTracking(const QPointF &pos);
    virtual void endTracking(const QPointF &pos);
    virtual void cancelTracking();
    // Called after enabled, highlighted or selected changed.
    virtual void controlStateDidChange();

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    template <class M>
    static QByteArray memberKey(M method)
    {
        // The pointer's own bytes (function and adjustment): with the target they tell actions apart.
        QByteArray key(qsizetype(2 + sizeof(method)), Qt::Uninitialized);
        std::memcpy(key.data(), "m:", 2);
        std::memcpy(key.data() + 2, &method, sizeof(method));
        return key;
    }
    struct Entry {
        QPointer<QObject> target;
        const QObject *targetKey = nullptr;
        bool hasTarget = false;
        QByteArray key;
        ControlEvents events;
        Action fn;
        bool alive() const { return !hasTarget || target; }
    };
    void insertAction(QObject *target, const QByteArray &key, Action fn, ControlEvents events);
    bool mergeEvents(QObject *target, const QByteArray &key, ControlEvents events);
    void eraseAction(QObject *target, const QByteArray &key, ControlEvents events);
    void prune();
    void stopTracking(bool cancelled, const QPointF &pos);

    std::vector<Entry> m_entries;
    bool m_highlighted = false;
    bool m_selected = false;
    bool m_tracking = false;
    bool m_touchInside = false;
    bool m_exclusiveTouch = false;
    ContentHorizontalAlignment m_hAlign = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment m_vAlign = ContentVerticalAlignment::Center;
};

} // namespace kit
