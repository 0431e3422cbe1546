/*
 * Gives the video layer's view a black background behind the picture.
 */
#include "video/player/VideoPlayerFixWidthHeightSubView.h"

VideoPlayerFixWidthHeightSubView::VideoPlayerFixWidthHeightSubView(const QRectF &frame, QWidget *parent)
    : kit::media::PlayerLayerView(frame, parent)
{
    setBackgroundColor(Qt::black);
}
