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

// Press at from, move in steps to to, release there; the points are taken where the widget is
// when the drag starts, so a widget that the drag moves does not move the mouse with it.
inline void drag(QWidget *widget, QPointF from, QPointF to, int steps = 5)
{
    QWindow *window = windowOf(widget);
    const QPointF start = inWindow(widget, from);
    const QPointF end = inWindow(widget, to);
    QTest::mousePress(window, Qt::LeftButton, {}, start.toPoint());
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(window, (start + (end - start) * (double(i) / steps)).toPoint());
    QTest::mouseRelease(window, Qt::LeftButton, {}, end.toPoint());
}

// One wheel notch is 120; positive dy turns the wheel away from the user (content moves down).
inline void wheel(QWidget *widget, QPointF local, int dy)
{
    const QPointF global = widget->mapToGlobal(local);
    QWheelEvent event(local, global, QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

} // namespace uitest
