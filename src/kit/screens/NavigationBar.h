#pragma once

#include "kit/screens/NavigationItem.h"
#include "kit/view/View.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>

class QAbstractButton;
class QLabel;

namespace kit {

// The bar of a navigation controller: 44 points high, under the 20-point status bar. It shows the
// top screen's NavigationItem (title, left and right items; a back button when the screen has no
// left items and there is a screen below). Like any View, it takes subviews (a shared title label,
// a logo); the item views stay above them so their buttons keep working.
//
// Layout: items start kEdgeMargin from each edge; a fixed space moves what follows by its width;
// two custom views next to each other are kItemSpacing apart. A custom view keeps its size and is
// centred vertically.
class NavigationBar : public View {
    Q_OBJECT
public:
    static constexpr double kHeight = 44;
    static constexpr double kEdgeMargin = 16;
    static constexpr double kItemSpacing = 8;

    explicit NavigationBar(QWidget *parent = nullptr);
    ~NavigationBar() override;

    // The bar's colour (the platform's bar tint); the default is the platform's light grey.
    QColor barTintColor() const { return m_barTintColor; }
    void setBarTintColor(const QColor &color);
    // The colour of the back button.
    QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor &color);
    // A translucent bar lets the top screen's view run under it; an opaque one puts it below.
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);
    QImage backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(const QImage &image);
    void setTitleTextAttributes(const QFont &font, const QColor &color);
    QFont titleFont() const { return m_titleFont; }
    QColor titleColor() const { return m_titleColor; }
    // A view kept at its own frame under the items, for a brand logo.
    void setLogoView(QWidget *view);

    // Set by the navigation controller whenever its top screen changes.
    void setItems(NavigationItem *top, NavigationItem *back);
    QAbstractButton *backButton() const;
    QString displayedTitle() const;

Q_SIGNALS:
    void backButtonClicked();
    void appearanceChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    void layoutItems();
    void raiseItemViews();

    QColor m_barTintColor;
    QColor m_tintColor;
    bool m_translucent = true;
    QImage m_backgroundImage;
    QFont m_titleFont;
    QColor m_titleColor;
    QPointer<QWidget> m_logoView;
    QPointer<NavigationItem> m_topItem;
    QPointer<NavigationItem> m_backItem;
    QLabel *m_titleLabel = nullptr;
    QAbstractButton *m_backButton = nullptr;
    bool m_laying = false;
};

} // namespace kit
