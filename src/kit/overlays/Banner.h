#pragma once

#include "kit/core/Clock.h"
#include "kit/view/Tween.h"
#include "kit/view/View.h"

#include <QPointer>

#include <functional>

namespace kit {

// The drop-down notification banner. One banner shows at a time in a context: it slides down from the
// top of its screen's view (0.3 s), stays for its duration, slides back up (0.3 s) and the next
// waiting banner follows. A banner whose title and subtitle equal one showing or waiting is
// dropped, as the phone's library did; one whose screen is gone before its turn is skipped. A
// click on a banner dismisses it. Under the kit window's status bar it grows by the bar's height.
class Banner : public View {
    Q_OBJECT
public:
    enum class Type { Message, Warning, Error, Success };
    Q_ENUM(Type)
    static constexpr double kDefaultDuration = 1.5;
    static constexpr double kSlideDuration = 0.3;

    // screenView nullptr: the key window.
    static void show(QWidget *screenView, Type type, const QString &title, const QString &subtitle = {},
                     double duration = kDefaultDuration);

    // The banner on screen now, over screenView (any screen when nullptr).
    static Banner *visible(QWidget *screenView = nullptr);
    static int waitingCount();
    // Slides the banner on screen away now; the next one follows.
    static void dismissActive();

    // Every show() call, in order, for tests that follow what a screen reported.
    struct Record {
        QPointer<QWidget> screenView;
        Type type;
        QString title;
        QString subtitle;
        double duration;
    };
    static QList<Record> shownRecords();

    // Where banners start in a screen's view (0 unless set), like the phone's offset hook.
    static void setTopOffsetProvider(std::function<double(QWidget *screenView)> provider);

    static QString typeName(Type type);
    Type type() const { return m_type; }
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    double duration() const { return m_duration; }
    QWidget *screenView() const { return parentWidget(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

    ~Banner() override;

private:
    Banner(QWidget *host, Type type, const QString &title, const QString &subtitle, double duration);
    friend void showNextBanner();
    void slideIn();
    void slideOut();
    QRectF restingFrame() const;

    Type m_type;
    QString m_title;
    QString m_subtitle;
    double m_duration;
    double m_statusBarPadding = 0;
    bool m_leaving = false;
    TimerHandle m_timer;
    Tween m_slide;
};

} // namespace kit
