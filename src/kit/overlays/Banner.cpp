/*
 * Shows one coloured banner at a time per context, with the queue kept in a BannerState service of
 * the current Context. show logs every request and drops one whose title and subtitle match the
 * active or a waiting banner; it queues the rest. showNextBanner makes a Banner for the first
 * queued entry whose host is still there and slides it in. A banner slides down to its resting
 * frame, waits its duration, then slides back up, sooner if tapped. It then deletes itself and
 * starts the next one. A banner destroyed along with its host clears the active slot and posts the
 * next turn.
 */
#include "kit/overlays/Banner.h"

#include "kit/core/Context.h"

#include "kit/view/Fonts.h"
#include "kit/overlays/OverlayHost.h"
#include "kit/view/TextMetrics.h"
#include "kit/view/View.h"
#include "kit/screens/ViewController.h"
#include "kit/screens/Window.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace kit {

namespace {
constexpr double kPadding = 15;
constexpr double kTitleSize = 14;
constexpr double kSubtitleSize = 12;
constexpr double kLineGap = 4;
constexpr double kMinHeight = 44;
constexpr double kMaxHeightShare = 0.4;

QColor backgroundFor(Banner::Type type)
{
    switch (type) {
    case Banner::Type::Error:
        return QColor(208, 61, 61);
    case Banner::Type::Success:
        return QColor(118, 207, 103);
    case Banner::Type::Warning:
        return QColor(218, 196, 60);
    case Banner::Type::Message:
        break;
    }
    return QColor(212, 221, 223);
}

QColor textColorFor(Banner::Type type)
{
    switch (type) {
    case Banner::Type::Error:
    case Banner::Type::Success:
        return Qt::white;
    case Banner::Type::Warning:
        return QColor(72, 72, 72);
    case Banner::Type::Message:
        break;
    }
    return QColor(114, 114, 114);
}

struct PendingBanner {
    QPointer<QWidget> host;
    // Set when show got no screen view; the host is then looked up from the key window at display
    // time rather than stored.
    bool toKeyWindow = false;
    Banner::Type type = Banner::Type::Message;
    QString title;
    QString subtitle;
    double duration = 0;
};

// The current context's banners.
struct BannerState {
    QList<Banner::Record> records;
    std::function<double(QWidget *)> topOffset;
    // A QPointer, so a banner deleted with its host reads as null rather than dangling.
    QPointer<Banner> active;
    QList<PendingBanner> waiting;
};

BannerState &state()
{
    return Context::current().service<BannerState>();
}
} // namespace

void showNextBanner()
{
    BannerState &s = state();
    // Only one banner shows at a time; queued ones wait until slideOut or the destructor calls
    // here again.
    if (s.active)
        return;
    while (!s.waiting.isEmpty()) {
        const PendingBanner next = s.waiting.takeFirst();
        QWidget *host = next.toKeyWindow ? keyWindowOverlayHost() : next.host.data();
        // Entries whose host widget has gone away are dropped, and the next one is tried.
        if (!host)
            continue;
        auto *banner = new Banner(host, next.type, next.title, next.subtitle, next.duration);
        s.active = banner;
        banner->slideIn();
        return;
    }
}

void Banner::show(QWidget *screenView, Type type, const QString &title, const QString &subtitle, double duration)
{
    BannerState &s = state();
    // Recorded before the duplicate checks, so shownRecords lists every request, dropped ones
    // included.
    s.records.append(Record{screenView, type, title, subtitle, duration});
    // Type and duration are not compared: the same text with another type is still dropped.
    if (s.active && s.active->m_title == title && s.active->m_subtitle == subtitle)
        return;
    for (const PendingBanner &pending : std::as_const(s.waiting))
        if (pending.title == title && pending.subtitle == subtitle)
            return;
    // A negative duration becomes 0.
    s.waiting.append(PendingBanner{screenView, !screenView, type, title, subtitle, std::max(0.0, duration)});
    showNextBanner();
}

Banner *Banner::visible(QWidget *screenView)
{
    Banner *active = state().active;
    // With a screen view, only a banner hosted on that exact widget counts; with nullptr, any
    // active banner does.
    if (!active || (screenView && active->parentWidget() != screenView))
        return nullptr;
    return active;
}

int Banner::waitingCount()
{
    return int(state().waiting.size());
}

void Banner::dismissActive()
{
    if (Banner *active = state().active)
        active->slideOut();
}

QList<Banner::Record> Banner::shownRecords()
{
    return state().records;
}

void Banner::setTopOffsetProvider(std::function<double(QWidget *)> provider)
{
    state().topOffset = std::move(provider);
}

QString Banner::typeName(Type type)
{
    switch (type) {
    case Type::Message:
        return u"message"_s;
    case Type::Warning:
        return u"warning"_s;
    case Type::Error:
        return u"error"_s;
    case Type::Success:
        return u"success"_s;
    }
    return QString();
}

Banner::Banner(QWidget *host, Type type, const QString &title, const QString &subtitle, double duration)
    : View(host), m_type(type), m_title(title), m_subtitle(subtitle), m_duration(duration)
{
    setObjectName(u"kit.Banner"_s);
    setBackgroundColor(backgroundFor(type));
    const double top = restingFrame().top();
    auto *window = qobject_cast<Window *>(host->window());
    if (window && !window->isStatusBarHidden()) {
        // If the banner's top lies 5 above the status bar's bottom in window coordinates, the
        // padding is 5; a banner that starts below the bar gets none.
        const double topInWindow = host->mapTo(window, QPoint(0, 0)).y() + top;
        m_statusBarPadding = std::max(0.0, Window::kStatusBarHeight - topInWindow);
    }
}

Banner::~Banner()
{
    m_timer.cancel();
    m_slide.cancel();
    // Without a context there is no state to update.
    if (!Context::exists())
        return;
    BannerState &s = state();
    if (s.active.data() == this) {
        s.active = nullptr;
        // The screen went away under its banner: the next one still gets its turn.
        if (QCoreApplication::instance())
            mainAsync([] {
                if (Context::exists())
                    showNextBanner();
            });
    }
}

QRectF Banner::restingFrame() const
{
    QWidget *host = parentWidget();
    const double width = host ? host->width() : 0;
    // When a provider is set, it gives the top edge for each host; without one, banners sit at the
    // host's top.
    const double top = state().topOffset && host ? state().topOffset(host) : 0;
    const double textWidth = std::max(0.0, width - 2 * kPadding);
    double height = kPadding + textHeight(m_title, boldSystemFont(kTitleSize), textWidth);
    if (!m_subtitle.isEmpty())
        height += kLineGap + textHeight(m_subtitle, systemFont(kSubtitleSize), textWidth);
    // However long the text, the banner leaves most of its screen in sight; the rest is clipped.
    const double tallest = std::max(kMinHeight, (host ? host->height() : 0) * kMaxHeightShare);
    // For example, on a host 600 high the tallest is 240. A title 30 high gives 15 + 30 + 15 = 60,
    // which is kept, while text 300 high is cut to 240. The status bar padding is added after the
    // clamp.
    height = std::clamp(std::ceil(height + kPadding), kMinHeight, tallest) + m_statusBarPadding;
    return QRectF(0, top, width, height);
}

void Banner::slideIn()
{
    const QRectF rest = restingFrame();
    // The top becomes -height, so the banner starts just above the host with its bottom edge at y
    // 0.
    const QRectF above = rest.translated(0, -rest.height() - rest.top());
    setFrame(above);
    QWidget::show();
    raise();
    m_slide = Tween::run(
        this, kSlideDuration, AnimationCurve::EaseOut,
        [this, above, rest](double t) { setFrame(QRectF(rest.left(), above.top() + (rest.top() - above.top()) * t, rest.width(), rest.height())); },
        [this] { m_timer = kit::after(this, m_duration, [this] { slideOut(); }); });
}

void Banner::slideOut()
{
    // Taps or dismissActive calls made during the slide-out are ignored.
    if (m_leaving)
        return;
    m_leaving = true;
    m_timer.cancel();
    m_slide.cancel();
    const QRectF from = frame();
    // The banner slides from wherever it is, even in the middle of its slide-in, until its bottom
    // reaches the host's top.
    const double to = -from.height();
    m_slide = Tween::run(
        this, kSlideDuration, AnimationCurve::EaseIn,
        [this, from, to](double t) { setFrame(from.translated(0, (to - from.top()) * t)); },
        [this] {
            hide();
            BannerState &s = state();
            // Clears the slot only if this banner still holds it.
            if (s.active.data() == this)
                s.active = nullptr;
            deleteLater();
            showNextBanner();
        });
}

void Banner::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    QPainter painter(this);
    painter.setPen(textColorFor(m_type));
    const double textWidth = std::max(0.0, width() - 2 * kPadding);
    const QFont titleFont = boldSystemFont(kTitleSize);
    const double titleHeight = textHeight(m_title, titleFont, textWidth);
    // The text starts below the status bar padding, as restingFrame counted it.
    double y = m_statusBarPadding + kPadding;
    painter.setClipRect(rect());
    painter.setFont(titleFont);
    painter.drawText(QRectF(kPadding, y, textWidth, titleHeight + 2), Qt::AlignLeft | Qt::TextWordWrap,
                     boundedText(m_title));
    y += titleHeight + kLineGap;
    // The subtitle is skipped when the title already reaches the clipped bottom.
    if (m_subtitle.isEmpty() || y >= height())
        return;
    const QFont subtitleFont = systemFont(kSubtitleSize);
    painter.setFont(subtitleFont);
    painter.drawText(QRectF(kPadding, y, textWidth, textHeight(m_subtitle, subtitleFont, textWidth) + 2),
                     Qt::AlignLeft | Qt::TextWordWrap, boundedText(m_subtitle));
}

void Banner::mousePressEvent(QMouseEvent *event)
{
    // Any press dismisses the banner, and accepting the event keeps it from reaching the widgets
    // below.
    event->accept();
    slideOut();
}

} // namespace kit
