#pragma once

#include "kit/view/View.h"

#include <QPointer>

namespace kit::media {

class Player;

// Shows the frames of a player, painted by this view (so that a transform turns the video with
// the view). The frame is scaled to fit the bounds, keeping its aspect, over the background.
class PlayerLayerView : public View {
    Q_OBJECT
public:
    explicit PlayerLayerView(QWidget *parent = nullptr);
    explicit PlayerLayerView(const QRectF &frame, QWidget *parent = nullptr);

    Player *player() const;
    void setPlayer(Player *player);
    // Where the current frame is drawn, in the view's coordinates; empty without a frame.
    QRectF videoRect() const;
    // The number of frames the view has been told of, for tests and benchmarks.
    int framesSeen() const { return m_framesSeen; }

Q_SIGNALS:
    void frameArrived();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<Player> m_player;
    QMetaObject::Connection m_connection;
    int m_framesSeen = 0;
};

} // namespace kit::media
