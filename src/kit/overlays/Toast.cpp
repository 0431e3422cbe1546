/*
 * Implements self-removing toasts parented to a view or to the key window's overlay host. Each
 * toast is named kToastName so that visibleToasts can find it among the host's direct children.
 * The constructor sizes and places the toast once, fades it in and schedules dismiss() after the
 * fade plus its duration. dismiss() fades out from the current alpha and deletes the toast.
 */
#include "kit/overlays/Toast.h"

#include "kit/view/Fonts.h"
#include "kit/overlays/OverlayHost.h"
#include "kit/view/TextMetrics.h"

#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace kit {

namespace {
constexpr double kPadding = 10;
constexpr double kEdgeSpacing = 10;
constexpr double kMaxWidthShare = 0.8;
constexpr double kFontSize = 16;
constexpr const char *kToastName = "kit.Toast";
} // namespace

Toast *Toast::show(QWidget *view, const QString &text, double duration, Position position)
{
    QWidget *host = view ? view : keyWindowOverlayHost();
    // With no view and no window there is no host, so no toast is made.
    if (!host)
        return nullptr;
    return new Toast(host, text, duration, position);
}

Toast *Toast::showOnKeyWindow(const QString &text, double duration, Position position)
{
    return show(nullptr, text, duration, position);
}

Toast::Position Toast::positionNamed(const QString &name)
{
    if (name == u"top"_s)
        return Position::Top;
    if (name == u"center"_s)
        return Position::Center;
    return Position::Bottom;
}

QList<Toast *> Toast::visibleToasts(QWidget *view)
{
    QWidget *host = view ? view : keyWindowOverlayHost();
    QList<Toast *> toasts;
    if (!host)
        return toasts;
    // Each toast raises itself when made, which moves it to the end of the host's children. The
    // last entry is therefore the newest one, which is what current() returns.
    const auto children = host->findChildren<Toast *>(QString::fromLatin1(kToastName), Qt::FindDirectChildrenOnly);
    for (Toast *toast : children)
        if (!toast->isHidden())
            toasts << toast;
    return toasts;
}

Toast *Toast::current(QWidget *view)
{
    const auto toasts = visibleToasts(view);
    return toasts.isEmpty() ? nullptr : toasts.last();
}

Toast::Toast(QWidget *host, const QString &text, double duration, Position position)
    : View(host), m_text(text), m_duration(std::max(0.0, duration)), m_position(position)
{
    setObjectName(QString::fromLatin1(kToastName));
    setFont(systemFont(kFontSize));
    setBackgroundColor(QColor(0, 0, 0, 204));
    setCornerRadius(10);
    place();
    setAlpha(0);
    QWidget::show();
    raise();
    m_fade = Tween::run(this, kFadeDuration, AnimationCurve::EaseOut, [this](double t) { setAlpha(t); });
    // The timer starts at creation, so it covers the fade-in too. With the defaults, the fade-out
    // begins at 0.2 + 2.0 = 2.2 s.
    m_timer = kit::after(this, kFadeDuration + m_duration, [this] { dismiss(); });
}

void Toast::place()
{
    QWidget *host = parentWidget();
    const double hostWidth = host->width(), hostHeight = host->height();
    // Text may use 80% of the host width minus padding. For a 375-wide host that is 300 - 20 =
    // 280.
    const double maxText = std::max(0.0, hostWidth * kMaxWidthShare - 2 * kPadding);
    const QSizeF text = textSize(m_text, font(), maxText);
    const double w = std::ceil(text.width()) + 2 * kPadding;
    // Height is capped at 80% of the host height; paintEvent's clip cuts off any text beyond that.
    const double h = std::min(std::ceil(text.height()) + 2 * kPadding, hostHeight * kMaxWidthShare);
    double y = 0;
    switch (m_position) {
    case Position::Top:
        y = kEdgeSpacing;
        break;
    case Position::Center:
        y = (hostHeight - h) / 2;
        break;
    case Position::Bottom:
        // For a host 600 high and a toast 40 high, y = 600 - 40 - 10 = 550.
        y = hostHeight - h - kEdgeSpacing;
        break;
    }
    // The toast is always centred horizontally; placement is not redone if the host resizes later.
    setFrame(QRectF((hostWidth - w) / 2, y, w, h));
}

void Toast::dismiss()
{
    // A click during the fade-out, or the timer after a click, does not restart the fade.
    if (m_dismissing)
        return;
    m_dismissing = true;
    m_timer.cancel();
    m_fade.cancel();
    // The fade-out starts from the current alpha, so a toast dismissed mid fade-in fades from
    // where it is.
    const double from = alpha();
    m_fade = Tween::run(
        this, kFadeDuration, AnimationCurve::EaseIn, [this, from](double t) { setAlpha(from * (1 - t)); },
        [this] {
            hide();
            deleteLater();
        });
}

void Toast::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(Qt::white);
    painter.setClipRect(rect());
    painter.drawText(QRectF(rect()).adjusted(kPadding, kPadding, -kPadding, -kPadding),
                     Qt::AlignCenter | Qt::TextWordWrap, boundedText(m_text));
}

void Toast::mousePressEvent(QMouseEvent *event)
{
    // The click is accepted so it ends here instead of reaching widgets beneath the toast.
    event->accept();
    dismiss();
}

} // namespace kit
