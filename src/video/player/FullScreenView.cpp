/*
 * Gives the full-screen root view its black background.
 */
#include "video/player/FullScreenView.h"

FullScreenView::FullScreenView(const QRectF &frame, QWidget *parent) : kit::View(frame, parent)
{
    setBackgroundColor(Qt::black);
}
