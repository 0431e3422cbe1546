#pragma once

#include "kit/controls/ImageView.h"
#include "kit/text/Label.h"
#include "kit/view/View.h"

#include <QLinearGradient>

// Covers the video while it plays on another screen: a dark gradient with a display picture, a
// title and a line of text.
class AirplayActiveView : public kit::View {
    Q_OBJECT
public:
    explicit AirplayActiveView(const QRectF &frame, QWidget *parent = nullptr);

    // The gradient fills the bounds: white 0.22 at the top to white 0.09 at the bottom.
    QLinearGradient gradientLayer() const;
    kit::ImageView *displayImageView() const { return m_displayImageView; }
    kit::Label *titleLabel() const { return m_titleLabel; }
    kit::Label *descriptionLabel() const { return m_descriptionLabel; }

    void layoutSubviews();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    kit::ImageView *m_displayImageView;
    kit::Label *m_titleLabel;
    kit::Label *m_descriptionLabel;
};
