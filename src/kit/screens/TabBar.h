#pragma once

#include "kit/view/View.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>

class QAbstractButton;

namespace kit {

class TabBarItem;

// The bar of a tab bar controller, 49 points high: one button per item, in equal cells across the
// bar. Like any View it takes subviews (a sliding selection marker); the buttons stay above them.
// Painted from the bottom: the view's background colour, then the background image or else the bar
// tint, then the selection indicator image under the selected button.
class TabBar : public View {
    Q_OBJECT
public:
    static constexpr double kHeight = 49;

    explicit TabBar(QWidget *parent = nullptr);

    void setItems(const QList<TabBarItem *> &items);
    QList<TabBarItem *> items() const;
    int count() const { return int(m_buttons.size()); }
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);

    // The button of tab index and its frame in the bar's coordinates; nullptr and a null rect for
    // an index out of range.
    QAbstractButton *button(int index) const;
    QRectF buttonFrame(int index) const;

    QColor barTintColor() const { return m_barTintColor; }
    void setBarTintColor(const QColor &color);
    // The selected title and image colour when an item sets none.
    QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor &color);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);
    void setBackgroundImage(const QImage &image);
    QImage backgroundImage() const { return m_backgroundImage; }
    void setSelectionIndicatorImage(const QImage &image);
    QImage selectionIndicatorImage() const { return m_selectionIndicatorImage; }

Q_SIGNALS:
    void buttonTapped(int index);
    void appearanceChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    void layoutButtons();
    void raiseButtons();

    QList<QAbstractButton *> m_buttons;
    int m_selected = -1;
    QColor m_barTintColor;
    QColor m_tintColor;
    bool m_translucent = true;
    QImage m_backgroundImage;
    QImage m_selectionIndicatorImage;
};

} // namespace kit
