#pragma once

#include <QColor>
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

// The base of the kit's views: background colour, alpha, corner radius, border, transform.
class View : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double alpha READ alpha WRITE setAlpha)
public:
    explicit View(QWidget *parent = nullptr);
    View(const QRectF &frame, QWidget *parent = nullptr);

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
    QTransform m_transform;
};

} // namespace kit
