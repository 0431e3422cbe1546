/*
 * Draws the cover shown during external playback. The constructor builds an image view and two
 * labels, then lays them out. layoutSubviews, rerun on each resize, stacks image, title and
 * description as one column centred in the view. paintEvent fills the bounds with a vertical
 * gradient built from the current height.
 */
#include "video/player/AirplayActiveView.h"

#include "kit/view/Fonts.h"
#include "kit/view/TextMetrics.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// A label sized to its one-line text, centred on x at the given top.
void placeCentred(kit::Label *label, double centreX, double top)
{
    const QSizeF size = kit::textSize(label->text(), label->font());
    label->setFrame(QRectF(centreX - size.width() / 2, top, size.width(), size.height()));
}

} // namespace

AirplayActiveView::AirplayActiveView(const QRectF &frame, QWidget *parent) : kit::View(frame, parent)
{
    m_displayImageView = new kit::ImageView(this);
    m_displayImageView->setImageNamed(u"airplay-display.png"_s);

    m_titleLabel = new kit::Label(this);
    m_titleLabel->setText(u"Airplay"_s);
    m_titleLabel->setFont(kit::font(u"DINRoundCompPro"_s, 20));
    m_titleLabel->setTextColor(QColor::fromRgbF(0.5, 0.5, 0.5));
    m_titleLabel->setBackgroundColor(Qt::transparent);

    m_descriptionLabel = new kit::Label(this);
    m_descriptionLabel->setText(u"This video is playing elsewhere"_s);
    m_descriptionLabel->setFont(kit::font(u"DINRoundCompPro"_s, 14));
    m_descriptionLabel->setTextColor(QColor::fromRgbF(0.36, 0.36, 0.36));
    m_descriptionLabel->setBackgroundColor(Qt::transparent);

    layoutSubviews();
}

QLinearGradient AirplayActiveView::gradientLayer() const
{
    QLinearGradient gradient(QPointF(0, 0), QPointF(0, height()));
    gradient.setColorAt(0, QColor::fromRgbF(0.22, 0.22, 0.22));
    gradient.setColorAt(1, QColor::fromRgbF(0.09, 0.09, 0.09));
    return gradient;
}

void AirplayActiveView::layoutSubviews()
{
    const QRectF b = bounds();
    QSizeF image = m_displayImageView->image().deviceIndependentSize();
    // Under 300 points of height the image is drawn at half size, to leave room for the text.
    if (b.height() < 300)
        image /= 2;
    const double i = image.height();
    const double t = kit::textSize(m_titleLabel->text(), m_titleLabel->font()).height();
    const double d = kit::textSize(m_descriptionLabel->text(), m_descriptionLabel->font()).height();
    // g is the column's top. With height 320, image 100, title 24 and description 17, g = 160 −
    // 70.5 = 89.5.
    const double g = b.height() / 2 - (d + i + t) / 2;
    m_displayImageView->setFrame(QRectF(b.width() / 2 - image.width() / 2, g, image.width(), image.height()));
    placeCentred(m_titleLabel, b.width() / 2, g + i);
    // The description is tucked 8 points up into the title's text height. g does not take those 8
    // points off, so the column sits 4 points above centre.
    placeCentred(m_descriptionLabel, b.width() / 2, g + i + t - 8);
}

void AirplayActiveView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The gradient is rebuilt on every paint, so it follows the current height.
    painter.fillRect(rect(), gradientLayer());
}

void AirplayActiveView::resizeEvent(QResizeEvent *event)
{
    // The base class handles the resize first; layout then uses the new bounds.
    kit::View::resizeEvent(event);
    layoutSubviews();
}
