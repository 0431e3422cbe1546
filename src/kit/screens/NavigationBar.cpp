/*
 * A navigation bar that lays out the top NavigationItem's views. Left items run from the left
 * edge, right items from the right edge, and a back button replaces the left side when there is a
 * back item and no left items. The title is centred in whatever symmetric room remains. The item
 * views belong to the item; the bar tags each one it places with the kitBarItemView property. It
 * hands each one back through takeBack once the item drops it, or through takeBackViews when the
 * item changes or the bar is destroyed. m_laying stops nested layouts and keeps childEvent from
 * re-raising views during one.
 */
#include "kit/screens/NavigationBar.h"

#include "kit/view/Fonts.h"
#include "kit/view/TextMetrics.h"
#include "kit/screens/NavigationItem.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace kit {

namespace {

const QColor kDefaultBarColor(247, 247, 247);
const QColor kDefaultTint(0, 122, 255);
const QColor kHairline(0, 0, 0, 77);

// The platform's back button: a chevron and the title of the screen below.
class BackButton : public QAbstractButton {
public:
    explicit BackButton(QWidget *parent) : QAbstractButton(parent) { setCursor(Qt::PointingHandCursor); }

    QColor color;

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        // Room for the text plus the 18-unit chevron area and slack, at the bar's height.
        return QSize(int(std::ceil(metrics.horizontalAdvance(text()) + 22)), int(NavigationBar::kHeight));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor c = color;
        // Pressed, the chevron and text fade to alpha 0.3.
        if (isDown())
            c.setAlphaF(0.3);
        QPen pen(c, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        const double mid = height() / 2.0;
        // The chevron points left, 20 units tall, centred vertically; the text starts at x 18,
        // past it.
        painter.drawPolyline(QPolygonF({QPointF(10, mid - 10), QPointF(2, mid), QPointF(10, mid + 10)}));
        painter.setPen(c);
        painter.setFont(font());
        painter.drawText(QRectF(18, 0, width() - 18, height()), Qt::AlignVCenter | Qt::AlignLeft, boundedText(text()));
    }
};

} // namespace

NavigationBar::NavigationBar(QWidget *parent)
    : View(parent), m_barTintColor(kDefaultBarColor), m_tintColor(kDefaultTint),
      m_titleFont(boldSystemFont(17)), m_titleColor(Qt::black)
{
    m_titleLabel = new QLabel(this);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    // Clicks on the title pass through to the bar and any item view under it.
    m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleLabel->setFont(m_titleFont);
    auto *back = new BackButton(this);
    back->setFont(systemFont(17));
    back->color = m_tintColor;
    // Hidden until a layout finds a back item with no left items.
    back->hide();
    m_backButton = back;
    connect(m_backButton, &QAbstractButton::clicked, this, &NavigationBar::backButtonClicked);
    setFrame(QRectF(0, 0, 320, kHeight));
}

NavigationBar::~NavigationBar()
{
    // The views belong to their items, which may outlive the bar.
    if (m_topItem)
        m_topItem->takeBackViews();
}

void NavigationBar::setBarTintColor(const QColor &color)
{
    // An invalid colour restores the default, here and in the other colour setters.
    m_barTintColor = color.isValid() ? color : kDefaultBarColor;
    update();
    Q_EMIT appearanceChanged();
}

void NavigationBar::setTintColor(const QColor &color)
{
    m_tintColor = color.isValid() ? color : kDefaultTint;
    static_cast<BackButton *>(m_backButton)->color = m_tintColor;
    m_backButton->update();
    Q_EMIT appearanceChanged();
}

void NavigationBar::setTranslucent(bool translucent)
{
    // Only a real change emits appearanceChanged; nothing here repaints.
    if (translucent == m_translucent)
        return;
    m_translucent = translucent;
    Q_EMIT appearanceChanged();
}

void NavigationBar::setBackgroundImage(const QImage &image)
{
    m_backgroundImage = image;
    update();
    Q_EMIT appearanceChanged();
}

void NavigationBar::setTitleTextAttributes(const QFont &font, const QColor &color)
{
    m_titleFont = font;
    m_titleColor = color.isValid() ? color : QColor(Qt::black);
    // A relayout reapplies the font and colour and re-elides the title to the new metrics.
    layoutItems();
}

void NavigationBar::setLogoView(QWidget *view)
{
    // The old logo is removed only when replaced by a different view; it always stays below the
    // other children.
    if (m_logoView && m_logoView != view)
        removeFromSuperview(m_logoView);
    m_logoView = view;
    if (view) {
        addSubview(view);
        view->lower();
    }
}

QAbstractButton *NavigationBar::backButton() const
{
    return m_backButton;
}

void NavigationBar::setItems(NavigationItem *top, NavigationItem *back)
{
    if (m_topItem != top) {
        if (m_topItem) {
            // The old item's changed signal is cut and its views handed back before the new item
            // is hooked up, so the bar never holds two items' views.
            disconnect(m_topItem, nullptr, this, nullptr);
            m_topItem->takeBackViews();
        }
        m_topItem = top;
        if (top)
            connect(top, &NavigationItem::changed, this, &NavigationBar::layoutItems);
    }
    // The back item is replaced on every call, even when the top item stays the same.
    m_backItem = back;
    layoutItems();
}

QString NavigationBar::displayedTitle() const
{
    // An empty title hides the label, so this reports an empty string rather than stale text.
    return m_titleLabel->isHidden() ? QString() : m_titleLabel->text();
}

void NavigationBar::layoutItems()
{
    if (m_laying)
        return;
    m_laying = true;
    const double width = frame().width();
    NavigationItem *item = m_topItem;

    // Views the item dropped since the last layout go back to it.
    if (item) {
        const auto views = item->views();
        for (QObject *child : children()) {
            auto *w = qobject_cast<QWidget *>(child);
            if (!w || w == m_titleLabel || w == m_backButton || views.contains(w))
                continue;
            // Only views this bar tagged are returned, so the logo and other children stay.
            if (w->property("kitBarItemView").toBool()) {
                w->setProperty("kitBarItemView", QVariant());
                item->takeBack(w);
            }
        }
    }

    auto place = [this](QWidget *view, double x) {
        const QRectF f = frameOf(view);
        if (view->parentWidget() != this)
            addSubview(view);
        view->setProperty("kitBarItemView", true);
        // Each view keeps its own size and is centred vertically in the bar.
        kit::setFrame(view, QRectF(x, (kHeight - f.height()) / 2, f.width(), f.height()));
    };

    double leftEnd = kEdgeMargin;
    double rightStart = width - kEdgeMargin;
    const bool hasLeft = item && !item->leftBarButtonItems().isEmpty();
    const bool showBack = item && m_backItem && !hasLeft;
    if (item) {
        double x = kEdgeMargin;
        bool afterView = false;
        for (const BarButtonItem &entry : item->leftBarButtonItems()) {
            // Fixed spaces add their width but no spacing; spacing goes only between two adjacent
            // views.
            if (entry.isFixedSpace()) {
                x += entry.width();
                afterView = false;
            } else if (QWidget *view = entry.view()) {
                if (afterView)
                    x += kItemSpacing;
                place(view, x);
                x += frameOf(view).width();
                afterView = true;
            }
        }
        leftEnd = std::max(leftEnd, x);
        x = width - kEdgeMargin;
        afterView = false;
        for (const BarButtonItem &entry : item->rightBarButtonItems()) {
            if (entry.isFixedSpace()) {
                x -= entry.width();
                afterView = false;
            } else if (QWidget *view = entry.view()) {
                if (afterView)
                    x -= kItemSpacing;
                // Right items are placed leftwards, so each view's x is found after subtracting
                // its width.
                x -= frameOf(view).width();
                place(view, x);
                afterView = true;
            }
        }
        rightStart = std::min(rightStart, x);
    }

    m_backButton->setVisible(showBack);
    if (showBack) {
        const QString below = m_backItem->title();
        // Titles of more than six characters, or empty titles, give way to the fixed fallback
        // label.
        m_backButton->setText(!below.isEmpty() && below.size() <= 6 ? below : u"返回"_s);
        const QSize hint = m_backButton->sizeHint();
        kit::setFrame(m_backButton, QRectF(8, 0, hint.width(), kHeight));
        // The back button only widens the left side, since left items would have hidden it.
        leftEnd = std::max(leftEnd, 8.0 + hint.width());
    }

    const QString title = item ? item->title() : QString();
    m_titleLabel->setFont(m_titleFont);
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, m_titleColor);
    m_titleLabel->setPalette(palette);
    // Centred on the bar while it fits between the sides, elided otherwise.
    const double room = std::max(0.0, 2 * std::min(width / 2 - leftEnd, rightStart - width / 2));
    const QFontMetricsF metrics(m_titleFont);
    m_titleLabel->setText(metrics.elidedText(boundedText(title), Qt::ElideRight, room));
    kit::setFrame(m_titleLabel, QRectF((width - room) / 2, 0, room, kHeight));
    m_titleLabel->setVisible(!title.isEmpty());
    raiseItemViews();
    m_laying = false;
}

void NavigationBar::raiseItemViews()
{
    // Stacking from bottom up: logo, other children, item views, back button.
    if (m_logoView)
        m_logoView->lower();
    if (!m_topItem)
        return;
    for (QWidget *view : m_topItem->views())
        if (view->parentWidget() == this)
            view->raise();
    m_backButton->raise();
}

void NavigationBar::childEvent(QChildEvent *event)
{
    View::childEvent(event);
    // A view added later (a title label shared by the screens) goes under the item views; adding
    // raises it after this event, so the items go back on top in the next turn.
    if (event->added() && !m_laying && m_titleLabel)
        QMetaObject::invokeMethod(this, &NavigationBar::raiseItemViews, Qt::QueuedConnection);
}

void NavigationBar::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    // Every resize relays out, since the right items and the title depend on the width.
    layoutItems();
}

void NavigationBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_backgroundImage.isNull())
        painter.drawImage(QRectF(rect()), m_backgroundImage);
    else
        painter.fillRect(rect(), m_barTintColor);
    paintBackground(painter);
    // A half-unit line along the bottom edge, drawn over any background.
    painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), kHairline);
}

} // namespace kit
