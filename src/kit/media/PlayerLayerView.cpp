/*
 * Paints the current frame of its player after the view's background, centred and scaled to fit
 * with its aspect ratio kept. setPlayer keeps one connection to the player's videoFrameChanged,
 * and each signal counts a frame, repaints and re-emits frameArrived. videoRect and paintEvent
 * make the same fit computation, so the rectangle reported is the one drawn.
 */
#include "kit/media/PlayerLayerView.h"

#include "kit/media/Player.h"

#include <QPainter>

namespace kit::media {

PlayerLayerView::PlayerLayerView(QWidget *parent) : View(parent)
{
}

PlayerLayerView::PlayerLayerView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
}

Player *PlayerLayerView::player() const
{
    return m_player;
}

void PlayerLayerView::setPlayer(Player *player)
{
    if (player == m_player)
        return;
    // The old connection goes first, so a former player's frames neither repaint this view nor
    // count.
    disconnect(m_connection);
    m_player = player;
    if (player)
        m_connection = connect(player, &Player::videoFrameChanged, this, [this] {
            ++m_framesSeen;
            update();
            Q_EMIT frameArrived();
        });
    update();
}

QRectF PlayerLayerView::videoRect() const
{
    const QImage frame = m_player ? m_player->currentVideoFrame() : QImage();
    if (frame.isNull())
        return {};
    // A 1920×1080 frame in a 400×400 view scales to 400×225 and is placed at y 87.5.
    const QSizeF size = QSizeF(frame.size()).scaled(bounds().size(), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void PlayerLayerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBackground(painter);
    const QImage frame = m_player ? m_player->currentVideoFrame() : QImage();
    // Without a frame only the background is drawn.
    if (frame.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF size = QSizeF(frame.size()).scaled(bounds().size(), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size), frame);
}

} // namespace kit::media
