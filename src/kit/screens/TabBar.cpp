/*
 * Shows a row of tab buttons, one per TabBarItem, in equal-width cells across the bar. setItems
 * rebuilds the buttons. Each button paints its own item and repaints when the item emits changed.
 * A tap reaches the owner through buttonTapped, carrying the index the button was created at. The
 * bar paints the background layers and the selection indicator underneath the buttons.
 * setSelectedIndex pushes the selected flag into every button. Subviews added later are pushed
 * back under the buttons by a queued raiseButtons call.
 */
#include "kit/screens/TabBar.h"

#include "kit/view/Fonts.h"
#include "kit/view/TextMetrics.h"
#include "kit/screens/TabBarItem.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QFontMetricsF>
#include <QPainter>

namespace kit {

namespace {

// kDefaultBarColor and kDefaultTint are the starting colours, and an invalid colour passed to
// their setters resets to them. kNormalTitle is used for unselected titles that have no colour of
// their own, and kHairline is used for the top edge line.
const QColor kDefaultBarColor(247, 247, 247);
const QColor kDefaultTint(0, 122, 255);
const QColor kNormalTitle(146, 146, 146);
const QColor kHairline(0, 0, 0, 77);

// Draws its item: the image at the top, the title at the bottom, moved by the item's offset.
class TabBarButton : public QAbstractButton {
public:
    // The button is a child widget of the bar, so it is deleted with the bar or by the next
    // setItems.
    TabBarButton(TabBarItem *item, TabBar *bar) : QAbstractButton(bar), item(item), bar(bar)
    {
        setCheckable(false);
        setFocusPolicy(Qt::NoFocus);
        // The connection has this button as its context, so it ends when setItems deletes the
        // button; a change to the item repaints only this button.
        QObject::connect(item, &TabBarItem::changed, this, [this] { update(); });
    }

    // This is a guarded pointer. If the item is destroyed, it reads as null, so paintEvent draws
    // nothing and TabBar::items() returns nullptr in that slot.
    QPointer<TabBarItem> item;
    TabBar *bar;
    // Only TabBar::setSelectedIndex writes this flag; it picks the Selected or Normal attributes
    // of the item.
    bool selected = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!item)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const TabBarItem::State state = selected ? TabBarItem::State::Selected : TabBarItem::State::Normal;
        const QImage image = item->image();
        if (!image.isNull()) {
            const QSizeF size = image.deviceIndependentSize();
            // The image is centred horizontally at its device-independent size, 4 points from the
            // top. For example, a 30-wide image in an 80-wide cell starts at x = 25.
            painter.drawImage(QRectF((width() - size.width()) / 2, 4, size.width(), size.height()), image);
        }
        const QString title = item->title();
        if (title.isEmpty())
            return;
        // The item's own attributes for the state win. Otherwise the title uses a size-10 system
        // font, and the bar's tint when selected or the grey when not.
        const QFont font = item->titleFont(state).value_or(systemFont(10));
        QColor color = item->titleColor(state).value_or(selected ? bar->tintColor() : kNormalTitle);
        const QFontMetricsF metrics(font);
        const QPointF offset = item->titlePositionAdjustment();
        // The baseline box ends 2 points above the bottom, then moves by the item's offset. For
        // example, a 49-high button with 12-point metrics puts the box at y = 35, and an offset of
        // (0, -3) moves it to y = 32.
        const QRectF rect(offset.x(), height() - 2 - metrics.height() + offset.y(), width(), metrics.height());
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter, boundedText(title));
    }
};

} // namespace

TabBar::TabBar(QWidget *parent) : View(parent), m_barTintColor(kDefaultBarColor), m_tintColor(kDefaultTint)
{
    // The bar gets a 320-wide placeholder frame here. TabBarController::layout then gives it the
    // real width.
    setFrame(QRectF(0, 0, 320, kHeight));
}

void TabBar::setItems(const QList<TabBarItem *> &items)
{
    // Deleting the old buttons also ends their clicked and changed connections, so no stale index
    // is ever emitted.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (TabBarItem *item : items) {
        auto *button = new TabBarButton(item, this);
        const int index = int(m_buttons.size());
        // The index is captured by value. This holds because every setItems call rebuilds all
        // buttons from position 0.
        connect(button, &QAbstractButton::clicked, this, [this, index] { Q_EMIT buttonTapped(index); });
        button->show();
        m_buttons.append(button);
    }
    // The selection is clamped to the new count. With 3 items, a selection of 5 becomes 2. With no
    // items it becomes -1. A -1 selection becomes 0 once there are items.
    if (m_selected >= count())
        m_selected = count() - 1;
    setSelectedIndex(m_selected < 0 && count() > 0 ? 0 : m_selected);
    layoutButtons();
}

QList<TabBarItem *> TabBar::items() const
{
    QList<TabBarItem *> list;
    // The static_cast holds because m_buttons only ever receives TabBarButtons made in setItems.
    for (QAbstractButton *button : m_buttons)
        list.append(static_cast<TabBarButton *>(button)->item);
    return list;
}

void TabBar::setSelectedIndex(int index)
{
    // The index is not range-checked. With -1 or any index past the end, no button is marked
    // selected and paintEvent skips the indicator.
    m_selected = index;
    for (int i = 0; i < count(); ++i) {
        auto *button = static_cast<TabBarButton *>(m_buttons.at(i));
        button->selected = i == index;
        button->update();
    }
    update();
}

QAbstractButton *TabBar::button(int index) const
{
    return index >= 0 && index < count() ? m_buttons.at(index) : nullptr;
}

QRectF TabBar::buttonFrame(int index) const
{
    if (index < 0 || index >= count())
        return {};
    // The range check above keeps count() from being zero here. A 320-wide bar with 4 items gives
    // 80-point cells, so index 2 spans x from 160 to 240.
    const double cell = frame().width() / count();
    return QRectF(cell * index, 0, cell, frame().height());
}

void TabBar::setBarTintColor(const QColor &color)
{
    m_barTintColor = color.isValid() ? color : kDefaultBarColor;
    update();
}

void TabBar::setTintColor(const QColor &color)
{
    m_tintColor = color.isValid() ? color : kDefaultTint;
    // Only the buttons repaint, because the tint affects only the titles of selected buttons.
    for (QAbstractButton *button : m_buttons)
        button->update();
}

void TabBar::setTranslucent(bool translucent)
{
    // The signal fires only on an actual change. TabBarController connects it to layout, which
    // resizes the content for the new translucency.
    if (translucent == m_translucent)
        return;
    m_translucent = translucent;
    Q_EMIT appearanceChanged();
}

void TabBar::setBackgroundImage(const QImage &image)
{
    m_backgroundImage = image;
    update();
}

void TabBar::setSelectionIndicatorImage(const QImage &image)
{
    m_selectionIndicatorImage = image;
    update();
}

void TabBar::layoutButtons()
{
    for (int i = 0; i < count(); ++i)
        kit::setFrame(m_buttons.at(i), buttonFrame(i));
    // The buttons are raised after every relayout so they stay above any subviews added since.
    raiseButtons();
}

void TabBar::raiseButtons()
{
    for (QAbstractButton *button : m_buttons)
        button->raise();
}

void TabBar::childEvent(QChildEvent *event)
{
    View::childEvent(event);
    // Adding raises the new view after this event; the buttons go back on top in the next turn.
    if (event->added())
        QMetaObject::invokeMethod(this, &TabBar::raiseButtons, Qt::QueuedConnection);
}

void TabBar::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    layoutButtons();
}

void TabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBackground(painter);
    if (!m_backgroundImage.isNull())
        painter.drawImage(QRectF(rect()), m_backgroundImage);
    else
        painter.fillRect(rect(), m_barTintColor);
    // The indicator is drawn in the selected cell, above the tint or background image, only while
    // the selection names an existing button.
    if (!m_selectionIndicatorImage.isNull() && m_selected >= 0 && m_selected < count())
        painter.drawImage(buttonFrame(m_selected), m_selectionIndicatorImage);
    // The hairline is painted last, half a point high along the top edge, so it covers whatever
    // background was drawn.
    painter.fillRect(QRectF(0, 0, width(), 0.5), kHairline);
}

} // namespace kit
