#pragma once

#include <QColor>
#include <QRect>
#include <QRectF>
#include <QTransform>
#include <QWidget>

#include <optional>

namespace kit {

// What the phone's views have that a QWidget has not, for any widget: a tag, lookup by tag,
// autoresizing margins. Tags and masks are stored on the widget, so plain Qt widgets take part too.
enum AutoresizingFlag {
    AutoresizingNone = 0,
    FlexibleLeftMargin = 1 << 0,
    FlexibleWidth = 1 << 1,
    FlexibleRightMargin = 1 << 2,
    FlexibleTopMargin = 1 << 3,
    FlexibleHeight = 1 << 4,
    FlexibleBottomMargin = 1 << 5,
};
Q_DECLARE_FLAGS(Autoresizing, AutoresizingFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(Autoresizing)

int tagOf(const QWidget *view);
void setTag(QWidget *view, int tag);
// The view itself or its first descendant (depth first, in stacking order) with the tag.
QWidget *viewWithTag(QWidget *root, int tag);
void setAutoresizingMask(QWidget *view, Autoresizing mask);
Autoresizing autoresizingMask(const QWidget *view);
// Moves and sizes the children of a view whose size changed from oldSize, by their masks.
void applyAutoresizing(QWidget *parent, const QSize &oldSize);

// Frames (in points; one point is one pixel of the window) are kept as given, fractions included,
// so animations interpolate exactly; the widget's geometry is the rounded frame.
void setFrame(QWidget *view, const QRectF &frame);
QRectF frameOf(const QWidget *view);

// Whether the view shows as the phone sees it: Qt's isVisible(), but a view drawn by its superview
// (which Qt sees hidden), and anything inside one, shows when neither it nor a superview is hidden.
bool isVisibleOnScreen(const QWidget *view);

// The base of the kit's views: background colour, alpha, corner radius, border, transform.
class View : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double alpha READ alpha WRITE setAlpha)
public:
    explicit View(QWidget *parent = nullptr);
    View(const QRectF &frame, QWidget *parent = nullptr);
    ~View() override;

    QRectF frame() const { return frameOf(this); }
    void setFrame(const QRectF &frame) { kit::setFrame(this, frame); }
    QRectF bounds() const { return QRectF(QPointF(0, 0), frame().size()); }

    int tag() const { return tagOf(this); }
    void setTag(int tag) { kit::setTag(this, tag); }
    QWidget *viewWithTag(int tag) { return kit::viewWithTag(this, tag); }

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    void setBorder(double width, const QColor &color);
    double borderWidth() const { return m_borderWidth; }
    QColor borderColor() const { return m_borderColor; }
    // Clipping to the rounded corners; plain bounds always clip in Qt.
    void setClipsToBounds(bool clips);
    bool clipsToBounds() const { return m_clipsToBounds; }
    // Drawn about the view's centre, as the platform's layers are (touches are not transformed).
    // Frame, alpha and transform animate inside an animation block (kit/ui/Animation.h).
    QTransform transform() const { return m_transform; }
    void setTransform(const QTransform &transform);
    bool userInteractionEnabled() const { return !testAttribute(Qt::WA_TransparentForMouseEvents); }

    // Drawn by its superview, in the superview's own paint, instead of as a widget Qt paints: a
    // list cell's labels and pictures cost Qt a paint event, a painter and clip regions each, more
    // than their drawing. Only for views that take no touches, in a plain kit::View superview; they
    // are drawn in stacking order under the superview's other subviews, and a change repaints the
    // whole (small) superview. Qt sees such a view hidden: setHidden() and isHidden() through
    // kit::View keep the phone's meaning.
    void setDrawnBySuperview(bool drawn);
    bool isDrawnBySuperview() const { return m_drawnBySuperview; }
    void setVisible(bool visible) override;
    bool isHidden() const { return m_drawnBySuperview ? !m_shown : QWidget::isHidden(); }
    // Repaints the view (or the part of it in area), in the widget that draws it.
    void setNeedsDisplay(const QRect &area = QRect());
    void setUserInteractionEnabled(bool enabled) { setAttribute(Qt::WA_TransparentForMouseEvents, !enabled); }

    // A scroll view adds to its scrolling content instead.
    virtual void addSubview(QWidget *view);
    void bringSubviewToFront(QWidget *view);
    void sendSubviewToBack(QWidget *view);
    void insertSubviewBelow(QWidget *view, QWidget *sibling);
    void insertSubviewAbove(QWidget *view, QWidget *sibling);
    static void removeFromSuperview(QWidget *view);

Q_SIGNALS:
    void transformChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void childEvent(QChildEvent *event) override;
    // What the view draws of itself, in its own coordinates: the background and border here;
    // subclasses that draw more override it (and draw the background first).
    virtual void drawContent(QPainter &painter);
    // Whether drawContent draws anything: a view that draws nothing gets no painter.
    virtual bool drawsContent() const { return paintsBackground(); }
    // Whether the view rounds its own drawing when it clips to rounded bounds. Without subviews to
    // clip it then needs no widget mask: a mask cuts hard edges and makes Qt paint it span by span.
    virtual bool roundsOwnDrawing() const { return false; }
    // Its rounded clip is the view's own to draw now (see roundsOwnDrawing).
    bool roundsInPaint() const { return m_roundsInPaint; }
    // Whether drawContent keeps within the bounds itself when the view clips to them, so that a
    // superview drawing it needs no clip (drawing under a clip is slower).
    virtual bool clipsOwnDrawing() const { return false; }
    // The content and then the subviews drawn by this view; a paint event's whole work.
    void drawWithSubviews(QPainter &painter);
    // For a size hint that changed. Qt's updateGeometry() posts a layout request to a superview
    // without a layout (an event and a wake-up of the loop each time); kit views are placed by
    // frames, so only a Qt layout around the view needs telling.
    void updateSizeHint();
    // Paints the background and border; subclasses that paint more call it first.
    void paintBackground(QPainter &painter);
    // Whether there is a background or a border to paint.
    bool paintsBackground() const { return m_backgroundColor.alpha() != 0 || m_borderWidth > 0; }

private:
    friend int tagOf(const QWidget *view);
    friend void setTag(QWidget *view, int tag);
    friend void setAutoresizingMask(QWidget *view, Autoresizing mask);
    friend Autoresizing autoresizingMask(const QWidget *view);
    friend void setFrame(QWidget *view, const QRectF &frame);
    friend QRectF frameOf(const QWidget *view);

    void updateMask();
    void updateSystemBackground();
    void drawSubview(QPainter &painter, QWidget *subview);
    static void repaintThrough(QWidget *widget, QRect area);
    void noteFrameChange(const QRect &before);

    // What other widgets keep as dynamic properties, which are slow to look up (every static
    // property name of QWidget is compared first) and are read on every layout.
    int m_tag = 0;
    int m_autoresizing = 0;
    std::optional<QRectF> m_frame;

    QColor m_backgroundColor = Qt::transparent;
    double m_alpha = 1.0;
    double m_cornerRadius = 0;
    double m_borderWidth = 0;
    QColor m_borderColor = Qt::black;
    bool m_clipsToBounds = false;
    bool m_drawnBySuperview = false;
    // The phone's hidden state of a view drawn by its superview (Qt's is always hidden).
    bool m_shown = true;
    // Some subview was drawn by this view once: its paints look for them.
    bool m_drawsSubviews = false;
    bool m_roundsInPaint = false;
    // A whole repaint asked for by a drawn subview has not been painted yet.
    bool m_wholeRepaintPending = false;
    QTransform m_transform;
};

} // namespace kit
