#pragma once

#include "kit/controls/ImageLoad.h"
#include "kit/controls/ImageView.h"
#include "kit/view/Control.h"
#include "kit/view/TextMetrics.h"

#include <QHash>
#include <QPixmap>

#include <memory>

namespace kit {

// A push button with a title, an image and a background image per state. A value missing for the
// current state falls back to the Normal state's (so Selected | Highlighted shows Normal's unless it
// was set itself). Without its own highlighted or disabled image the image is darkened while
// highlighted and faded while disabled. Image and title sit side by side (image first), placed by
// the content alignment inside the bounds less contentEdgeInsets, each in its own area further
// inset by its edge insets; an image larger than its area is scaled down to fit.
class Button : public Control {
    Q_OBJECT
public:
    using Action = std::function<void(Button *sender)>;

    explicit Button(QWidget *parent = nullptr);
    explicit Button(const QRectF &frame, QWidget *parent = nullptr);
    ~Button() override;

    // Target–action, known by (target, action name); see Control for member functions.
    using Control::addTarget;
    void addTarget(QObject *target, QByteArrayView action, Action fn,
                   ControlEvents events = ControlEvent::TouchUpInside);

    void setTitle(const QString &title, ControlStates state = ControlState::Normal);
    QString title(ControlStates state = ControlState::Normal) const;
    void setTitleColor(const QColor &color, ControlStates state = ControlState::Normal);
    QColor titleColor(ControlStates state = ControlState::Normal) const;
    void setImage(const QPixmap &image, ControlStates state = ControlState::Normal);
    QPixmap image(ControlStates state = ControlState::Normal) const;
    void setBackgroundImage(const QPixmap &image, ControlStates state = ControlState::Normal);
    QPixmap backgroundImage(ControlStates state = ControlState::Normal) const;
    // Bundle images by name ("back", "search.png").
    void setImageNamed(const QString &name, ControlStates state = ControlState::Normal);
    void setBackgroundImageNamed(const QString &name, ControlStates state = ControlState::Normal);

    // The picture on its way to the image or the background image of a state (a web image,
    // kit/webimage's WebImage). A later picture for the same slot, from code or another load,
    // cancels it.
    enum class ImageSlot { Image, Background };
    ImageLoad *imageLoad(ImageSlot slot, ControlStates state = ControlState::Normal) const;
    void setImageLoad(ImageSlot slot, ControlStates state, std::unique_ptr<ImageLoad> load);
    // The picture a load brought, or its placeholder, for the slot: shown without cancelling the load.
    void showLoadedImage(ImageSlot slot, const QPixmap &image, ControlStates state = ControlState::Normal);
    void cancelImageLoads();

    // What the current state shows.
    QString currentTitle() const { return title(state()); }
    QColor currentTitleColor() const { return titleColor(state()); }
    QPixmap currentImage() const { return image(state()); }
    QPixmap currentBackgroundImage() const { return backgroundImage(state()); }

    QFont titleFont() const { return m_titleFont; }
    void setTitleFont(const QFont &font);
    LineBreakMode titleLineBreakMode() const { return m_titleLineBreakMode; }
    void setTitleLineBreakMode(LineBreakMode mode);

    QMarginsF contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(const QMarginsF &insets);
    QMarginsF titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(const QMarginsF &insets);
    QMarginsF imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(const QMarginsF &insets);

    bool showsTouchWhenHighlighted() const { return m_showsTouch; }
    void setShowsTouchWhenHighlighted(bool shows);
    bool adjustsImageWhenHighlighted() const { return m_adjustsWhenHighlighted; }
    void setAdjustsImageWhenHighlighted(bool adjusts);
    bool adjustsImageWhenDisabled() const { return m_adjustsWhenDisabled; }
    void setAdjustsImageWhenDisabled(bool adjusts);

    // Where the current image and title are drawn, in the button's coordinates.
    QRectF imageRect() const;
    // Makes what the button will draw of a picture as its normal image at its present size: the
    // picture shrunk to the image area, and its corners cut when it fills a round button (an
    // avatar). Nothing is made while a title shares the area.
    PictureMaker pictureMaker() const;
    QRectF titleRect() const;

    QSizeF sizeThatFits(const QSizeF &size = {}) const;
    void sizeToFit();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool roundsOwnDrawing() const override { return true; }

private:
    template <class T>
    static T lookup(const QHash<int, T> &values, ControlStates state);
    QSizeF imageSize() const;
    QSizeF titleSize() const;
    void layoutContent(QRectF *imageRect, QRectF *titleRect) const;
    static int loadKey(ImageSlot slot, ControlStates state);
    void cancelImageLoad(ImageSlot slot, ControlStates state);

    QHash<int, QString> m_titles;
    QHash<int, QColor> m_titleColors;
    QHash<int, QPixmap> m_images;
    QHash<int, QPixmap> m_backgrounds;
    QHash<int, std::shared_ptr<ImageLoad>> m_loads; // key: loadKey
    QFont m_titleFont;
    LineBreakMode m_titleLineBreakMode = LineBreakMode::TruncatingMiddle;
    QMarginsF m_contentInsets;
    QMarginsF m_titleInsets;
    QMarginsF m_imageInsets;
    bool m_showsTouch = false;
    bool m_adjustsWhenHighlighted = true;
    bool m_adjustsWhenDisabled = true;
};

} // namespace kit
