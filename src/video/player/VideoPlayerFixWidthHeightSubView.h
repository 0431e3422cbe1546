#pragma once

#include "kit/media/PlayerLayerView.h"

// The view that shows the video: its layer is the player's. The kit turns it for a portrait video
// in full screen.
class VideoPlayerFixWidthHeightSubView : public kit::media::PlayerLayerView {
    Q_OBJECT
public:
    explicit VideoPlayerFixWidthHeightSubView(const QRectF &frame, QWidget *parent = nullptr);
};
