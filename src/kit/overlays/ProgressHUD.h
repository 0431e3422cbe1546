#pragma once

#include "kit/core/Clock.h"
#include "kit/view/Tween.h"
#include "kit/view/View.h"

namespace kit {

class ActivityIndicator;

// The progress HUD: a dark rounded box with a spinner and a label in the middle of its view. It
// covers the whole view and, while shown, takes every click and wheel turn meant for the view,
// and those meant for views floating over it from the screens around it (the get-coins button over
// a tab). Made once and added to a view it stays there hidden until show(); show() does not bring
// it to the front among the view's own subviews (screens do that when they need it). Shows and
// hides fade over 0.3 s when animated.
class ProgressHUD : public View {
    Q_OBJECT
public:
    static constexpr double kFadeDuration = 0.3;

    // A hidden HUD over view, owned by it.
    explicit ProgressHUD(QWidget *view);
    ~ProgressHUD() override;

    // A new HUD over view, shown at once and removed from the view when hidden.
    static ProgressHUD *show(QWidget *view, const QString &text = {}, bool animated = true);
    // Hides every HUD of view, removing them; returns how many there were.
    static int hideAll(QWidget *view, bool animated = true);
    // The topmost HUD shown over view now, or nullptr.
    static ProgressHUD *current(QWidget *view);

    QString labelText() const { return m_labelText; }
    void setLabelText(const QString &text);

    void show(bool animated);
    void hide(bool animated);
    void hide(bool animated, double afterDelay);
    // Shown and not on its way out.
    bool isShown() const { return m_shown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QRectF boxRect() const;
    void layoutBox();
    void finishHide();
    void setGuardsFloatingViews(bool guards);
    bool takesTouchOf(QObject *receiver, QEvent *event) const;

    QString m_labelText;
    // The label's size for the text width it was measured in; measured when first painted.
    mutable QSizeF m_labelSize;
    mutable double m_labelWidth = -1;
    bool m_boxLaidOut = false;
    bool m_removeOnHide = false; // made by show(), or hidden by hideAll()
    bool m_shown = false;
    bool m_guardsFloatingViews = false;
    ActivityIndicator *m_spinner = nullptr;
    TimerHandle m_delayedHide;
    Tween m_fade;
};

} // namespace kit
