#pragma once

#include "kit/view/View.h"

namespace kit::media {

// The system's volume slider and route button. This machine has no other route to offer and its
// volume is the desktop's, so the view only keeps what it was told and draws nothing.
class VolumeView : public View {
    Q_OBJECT
public:
    explicit VolumeView(QWidget *parent = nullptr) : View(QRectF(), parent) { setUserInteractionEnabled(false); }

    bool showsRouteButton() const { return m_showsRouteButton; }
    void setShowsRouteButton(bool shows) { m_showsRouteButton = shows; }
    bool showsVolumeSlider() const { return m_showsVolumeSlider; }
    void setShowsVolumeSlider(bool shows) { m_showsVolumeSlider = shows; }

private:
    bool m_showsRouteButton = true;
    bool m_showsVolumeSlider = true;
};

} // namespace kit::media
