#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

// Small fixtures of the widget tests.
namespace widgets {

// A shown phone-sized window to put widgets in, so that clicks reach them.
struct Window {
    QWidget root;
    Window()
    {
        root.resize(320, 568);
        root.show();
    }
};

inline QPixmap solid(const QColor &color, int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(color);
    return pixmap;
}

inline QColor colorOf(const QPixmap &pixmap)
{
    return pixmap.isNull() ? QColor() : pixmap.toImage().pixelColor(0, 0);
}

} // namespace widgets
