#pragma once

#include "kit/core/Clock.h"
#include "kit/view/Tween.h"
#include "kit/view/View.h"

namespace kit {

// A short note over a view: dark rounded box, white text, at the top, centre or bottom of the
// view. It fades in (0.2 s), stays for its duration, fades out (0.2 s) and is gone; a click on it
// ends it early. Each show adds a new toast; earlier ones stay until their own time is up.
class Toast : public View {
    Q_OBJECT
public:
    enum class Position { Top, Center, Bottom };
    Q_ENUM(Position)
    static constexpr double kDefaultDuration = 2.0;
    static constexpr double kFadeDuration = 0.2;

    // On view, or on the key window when view is nullptr. Returns the toast (owned by its view),
    // or nullptr when there is nowhere to show it.
    static Toast *show(QWidget *view, const QString &text, double duration = kDefaultDuration,
                       Position position = Position::Bottom);
    static Toast *showOnKeyWindow(const QString &text, double duration = kDefaultDuration,
                                  Position position = Position::Bottom);
    // The phone's position names: "top", "center", "bottom"; anything else is the bottom.
    static Position positionNamed(const QString &name);

    // The newest toast on screen over view (the key window when nullptr); all of them, oldest first.
    static Toast *current(QWidget *view = nullptr);
    static QList<Toast *> visibleToasts(QWidget *view = nullptr);

    QString text() const { return m_text; }
    double duration() const { return m_duration; }
    Position position() const { return m_position; }

    // Starts the fade-out now.
    void dismiss();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    Toast(QWidget *host, const QString &text, double duration, Position position);
    void place();

    QString m_text;
    double m_duration;
    Position m_position;
    bool m_dismissing = false;
    TimerHandle m_timer;
    Tween m_fade;
};

} // namespace kit
