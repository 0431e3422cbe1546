#pragma once

#include "kit/view/Tween.h"
#include "kit/view/View.h"

#include <QPointer>

#include <functional>

class QAbstractButton;

namespace kit {

// What the alert and the action sheet share: buttons numbered by index, a click (a user's or
// clickButton's) that reports its index once and then dismisses the pop-up, and a dimmed backdrop
// over the whole window that takes every touch while the pop-up shows. A dismissed pop-up fades
// out and deletes itself.
class ButtonPopup : public View {
    Q_OBJECT
public:
    ~ButtonPopup() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    int numberOfButtons() const { return int(m_titles.size()); }
    // Empty for an index out of range.
    QString buttonTitleAtIndex(int index) const;
    // -1 when there is none.
    int cancelButtonIndex() const { return m_cancelIndex; }

    // As if the user clicked the button: clickedButtonAtIndex, then the pop-up goes away. An index
    // out of range, or a pop-up already going, does nothing.
    void clickButton(int index);
    // Goes away without reporting a click, as the phone's dismissal from code does.
    void dismissWithClickedButtonIndex(int index, bool animated);
    // Runs handler(index) on a click while context lives.
    void setClickedHandler(QObject *context, std::function<void(int index)> handler);
    bool isShowing() const { return m_showing; }

Q_SIGNALS:
    void clickedButtonAtIndex(int index);
    void didDismissWithButtonIndex(int index);

protected:
    explicit ButtonPopup(const QString &title);
    // Puts the pop-up over host (nullptr: the key window; no window: a window of its own).
    void present(QWidget *host);
    int appendButton(const QString &title);
    void setCancelButtonIndex(int index) { m_cancelIndex = index; }
    QAbstractButton *buttonAtIndex(int index) const;
    View *panel() const { return m_panel; }
    // Places the panel and the buttons in the pop-up's bounds.
    virtual void layoutPanel() = 0;
    // The newest pop-up of the class T still showing.
    template <class T>
    static T *newest()
    {
        const auto all = showingPopups();
        for (auto it = all.crbegin(); it != all.crend(); ++it)
            if (auto *popup = qobject_cast<T *>(*it))
                return popup;
        return nullptr;
    }
    static QList<ButtonPopup *> showingPopups();

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void close(int index, bool animated);

    QString m_title;
    QStringList m_titles;
    QList<QAbstractButton *> m_buttons;
    int m_cancelIndex = -1;
    View *m_panel = nullptr;
    bool m_showing = false;
    bool m_closing = false;
    Tween m_fade;
};

} // namespace kit
