#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace kit {

class GestureDispatch;

// Gestures on a view, as the platform's recognisers: a recogniser sees the touches that land on
// its view or on any view inside it (even one that takes them itself, such as a button), runs its
// action when it recognises its gesture, and recognises together with any other recogniser.
// shouldReceiveTouch, when set, decides per touch (its point in the view) whether the recogniser
// sees it at all.
class GestureRecognizer : public QObject {
    Q_OBJECT
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    using Action = std::function<void(GestureRecognizer *recognizer)>;

    ~GestureRecognizer() override;

    // Attaches the recogniser to the view, which owns it from then on.
    void attach(QWidget *view);
    QWidget *view() const { return m_view; }
    State state() const { return m_state; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    void setShouldReceiveTouch(std::function<bool(GestureRecognizer *, QPointF)> decide)
    {
        m_shouldReceiveTouch = std::move(decide);
    }
    // The gesture's last point in the view's coordinates.
    QPointF location() const { return m_location; }

protected:
    explicit GestureRecognizer(Action action, QObject *parent = nullptr);
    // Events of the view and of the widgets inside it, each once; returns whether it used them.
    virtual void handle(QWidget *target, QEvent *event) = 0;
    virtual void attached() {}
    bool receives(const QPointF &inView);
    void setLocation(const QPointF &inView) { m_location = inView; }
    // Moves to the state; Began, Changed and Ended run the action.
    void transition(State state);

private:
    friend class GestureDispatch;
    QPointer<GestureDispatch> m_dispatch; // the current context's, when the recogniser was made
    QPointer<QWidget> m_view;
    Action m_action;
    State m_state = State::Possible;
    bool m_enabled = true;
    QPointF m_location;
    std::function<bool(GestureRecognizer *, QPointF)> m_shouldReceiveTouch;
};

// One press and release close together (within 10 points).
class TapGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    static constexpr double kSlop = 10;
    explicit TapGestureRecognizer(Action action, QObject *parent = nullptr) : GestureRecognizer(std::move(action), parent) {}

protected:
    void handle(QWidget *target, QEvent *event) override;

private:
    bool m_tracking = false;
    QPointF m_pressAt;
};

// Two fingers moving apart (scale above 1) or together (below 1): from a touch screen, a
// touchpad's pinch, or the desktop's zoom: a turn of the wheel with Ctrl held is a whole pinch of
// scale 1.25 outwards or 0.8 inwards. The action runs as the pinch begins, changes and ends.
class PinchGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    explicit PinchGestureRecognizer(Action action, QObject *parent = nullptr) : GestureRecognizer(std::move(action), parent) {}
    double scale() const { return m_scale; }

protected:
    void handle(QWidget *target, QEvent *event) override;
    void attached() override;

private:
    double m_scale = 1;
    double m_startDistance = 0;
    bool m_active = false;
};

} // namespace kit
