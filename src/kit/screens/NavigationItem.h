#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace kit {

class View;

// One entry of a navigation bar's left or right side: a custom view, or a fixed space whose width
// (negative too) moves what follows it.
class BarButtonItem {
public:
    static BarButtonItem customView(QWidget *view);
    static BarButtonItem fixedSpace(double width);

    bool isFixedSpace() const { return m_fixedSpace; }
    QWidget *view() const { return m_view; }
    double width() const { return m_width; }

private:
    QPointer<QWidget> m_view;
    double m_width = 0;
    bool m_fixedSpace = false;
};

// What a screen shows on its navigation controller's bar while it is on top: a title (the screen's
// title unless set), a title view, and items on the left and right. Left items run from the left
// edge inwards, right items from the right edge inwards (the first right item is the outermost).
// The item keeps its custom views: they sit on the bar while the screen is on top and in a hidden
// holder otherwise, and are deleted with the item.
class NavigationItem : public QObject {
    Q_OBJECT
public:
    explicit NavigationItem(QObject *parent = nullptr);
    ~NavigationItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    QList<BarButtonItem> leftBarButtonItems() const { return m_left; }
    void setLeftBarButtonItems(const QList<BarButtonItem> &items);
    void setLeftBarButtonItem(const BarButtonItem &item) { setLeftBarButtonItems({item}); }
    QList<BarButtonItem> rightBarButtonItems() const { return m_right; }
    void setRightBarButtonItems(const QList<BarButtonItem> &items);
    void setRightBarButtonItem(const BarButtonItem &item) { setRightBarButtonItems({item}); }

    // Every custom view of the item: left and right.
    QList<QWidget *> views() const;
    // Puts the item's views back into its hidden holder (the bar no longer shows them).
    void takeBackViews();
    // Keeps a view the item showed before (its items changed since) until the item goes.
    void takeBack(QWidget *view);

Q_SIGNALS:
    void changed();

private:
    void keep(QWidget *view);
    View *holder();

    QString m_title;
    QList<BarButtonItem> m_left;
    QList<BarButtonItem> m_right;
    std::unique_ptr<View> m_holder;
};

} // namespace kit
