#pragma once

#include <QPoint>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

// Mouse input that goes through the window, as a user's does: Qt picks the widget under the
// point and the widget that took the press gets the moves and the release.
namespace uitest {

inline QWindow *windowOf(QWidget *widget)
{
    return widget->window()->windowHandle();
}

inline QPoint inWindow(QWidget *widget, QPointF local)
{
    return widget->mapTo(widget->window(), local.toPoint());
}

inline void press(QWidget *widget, QPointF local)
{
    QTest::mousePress(windowOf(widget), Qt::LeftButton, {}, inWindow(widget, local));
}

inline void moveTo(QWidget *widget, QPointF local)
{
    QTest::mouseMove(windowOf(widget), inWindow(widget, local));
}

inline void release(QWidget *widget, QPointF local)
{
    QTest::mouseRelease(windowOf(widget), Qt::LeftButton, {}, inWindow(widget, local));
}

inline void click(QWidget *widget, QPointF local)
{
    press(widget, local);
    release(widget, local);
}

// Press at from, move in steps to to, release there.
inline void drag(QWidget *widget, QPointF from, QPointF to, int steps = 5)
{
    press(widget, from);
    for (int i = 1; i <= steps; ++i)
        moveTo(widget, from + (to - from) * (double(i) / steps));
    release(widget, to);
}

// One wheel notch is 120; positive dy turns the wheel away from the user (content moves down).
inline void wheel(QWidget *widget, QPointF local, int dy)
{
    const QPointF global = widget->mapToGlobal(local);
    QWheelEvent event(local, global, QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

} // namespace uitest
