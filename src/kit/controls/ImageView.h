#pragma once

#include "kit/controls/ActivityIndicator.h"
#include "kit/controls/ImageLoad.h"
#include "kit/view/View.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>

#include <functional>

#include <memory>

namespace kit {

// The image scaled smoothly to size points (at the ratio's pixels), from a cache the image views
// and buttons share, so that a picture shown by many views at one size is scaled once; the image
// itself when it has that size already. Main thread only.
QPixmap scaledPixmap(const QPixmap &image, const QSizeF &size, double devicePixelRatio);
// The pixmap with its corners rounded (radius in points), smooth-edged; kept for later draws.
QPixmap roundedPixmap(const QPixmap &pixmap, double radius);

// What a view will draw of a picture, made from the picture alone on any thread (a loader's
// worker), so that the UI thread finds it made: the picture scaled to the pixels it is drawn in
// (null when it is drawn as it is), and that with its corners cut (null when they are not).
struct MadePicture {
    QSize pixels;
    double ratio = 1;
    QImage scaled;
    double radius = 0;
    QImage rounded;
};
using PictureMaker = std::function<MadePicture(const QImage &picture)>;
// The same pixels scaledPixmap() and roundedPixmap() give; any thread.
QImage scaledImage(const QImage &image, const QSize &pixels);
QImage roundedImage(const QImage &image, double radius);
// Keeps what was made for the picture (on the UI thread, once it is a pixmap) where
// scaledPixmap() and roundedPixmap() look first.
void keepMadePicture(const QPixmap &picture, const MadePicture &made);

// Shows an image by its content mode. Takes no touches (a tap goes to the view below), unless
// setUserInteractionEnabled(true).
class ImageView : public View {
    Q_OBJECT
public:
    enum class ContentMode {
        ScaleToFill,
        ScaleAspectFit,
        ScaleAspectFill,
        Center,
        Top,
        Bottom,
        Left,
        Right,
        TopLeft,
        TopRight,
        BottomLeft,
        BottomRight,
    };

    explicit ImageView(QWidget *parent = nullptr);
    explicit ImageView(const QRectF &frame, QWidget *parent = nullptr);
    explicit ImageView(const QPixmap &image, QWidget *parent = nullptr);
    ~ImageView() override;

    QPixmap image() const { return m_image; }
    // Also cancels a picture still loading.
    void setImage(const QPixmap &image);
    // A bundle image ("navBarLogo", "update_count_2.png"); a missing one leaves the view empty.
    void setImageNamed(const QString &name);
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);

    // The picture on its way (a web image, kit/webimage's WebImage): the view keeps it until another
    // load replaces it, and a later image, from code or another load, cancels it.
    ImageLoad *imageLoad() const { return m_load.get(); }
    void setImageLoad(std::unique_ptr<ImageLoad> load);
    // The picture a load brought, or its placeholder: shown without cancelling the load.
    void showLoadedImage(const QPixmap &image);
    void cancelImageLoad();
    bool isLoadingImage() const;
    // An activity indicator of the style turning in the middle, while a picture loads.
    void setSpinning(bool spinning, ActivityIndicator::Style style = ActivityIndicator::Style::Gray);
    ActivityIndicator *spinner() const { return m_spinner; }

    // Where the image is drawn, in the view's coordinates.
    QRectF imageRect() const;
    // Where an image of the natural size is drawn in bounds by the mode.
    static QRectF imageRectFor(const QSizeF &natural, const QRectF &bounds, ContentMode mode);
    // Makes what the view will draw of a picture at its present size and mode.
    PictureMaker pictureMaker() const;
    // The image's size in points.
    void sizeToFit();
    QSize sizeHint() const override;

protected:
    void drawContent(QPainter &painter) override;
    bool drawsContent() const override;
    bool clipsOwnDrawing() const override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPixmap m_image;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    std::unique_ptr<ImageLoad> m_load;
    QPointer<ActivityIndicator> m_spinner;
};

} // namespace kit
