/*
 * Implements the base of the kit's modal pop-ups. Buttons are appended to a panel, and every click
 * runs through clickButton, which reports the index and then closes the pop-up. close() fades the
 * pop-up out, emits didDismissWithButtonIndex and deletes it. present() parents the pop-up to an
 * overlay host, records it in a per-context registry that showingPopups reads, and follows the
 * host's resizes through an event filter. m_showing and m_closing keep a second present, click or
 * dismissal from running twice.
 */
#include "kit/overlays/ButtonPopup.h"

#include "kit/core/Context.h"

#include "kit/view/Fonts.h"
#include "kit/overlays/OverlayHost.h"
#include "kit/lists/ScrollView.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace kit {

namespace {
// Seconds, used by both the fade-in in present() and the fade-out in close().
constexpr double kFadeDuration = 0.2;

// The current context's pop-ups on screen.
struct Popups {
    // QPointer entries turn null once a pop-up is deleted, so readers skip them even before the
    // destructor removes them.
    QList<QPointer<ButtonPopup>> list;
};

// Each Context keeps its own list, so showingPopups and newest() only see pop-ups made under the
// current context.
QList<QPointer<ButtonPopup>> &registry()
{
    return Context::current().service<Popups>().list;
}

// A flat button of a pop-up: its title, a darker fill while pressed, hairlines on its top edge
// and, with "kitLeftLine", its left edge. The pop-up styles it through properties:
// "kitTitleColor", "kitBold", "kitFill", "kitLineColor".
class PopupButton : public QAbstractButton {
public:
    PopupButton(const QString &title, QWidget *parent) : QAbstractButton(parent)
    {
        setText(title);
        setObjectName(u"kit.ButtonPopup.button"_s);
        // Without focus, a button never takes focus away from the pop-up, which present() focuses
        // so that keyPressEvent sees Escape.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The painting order is fill, then the pressed overlay, then hairlines, then the title, so
        // a pressed button darkens whatever fill it has.
        const QColor fill = property("kitFill").value<QColor>();
        if (fill.isValid())
            painter.fillRect(rect(), fill);
        if (isDown())
            painter.fillRect(rect(), QColor(0, 0, 0, 30));
        const QColor line = property("kitLineColor").value<QColor>();
        if (line.isValid()) {
            painter.fillRect(QRect(0, 0, width(), 1), line);
            // The left hairline is drawn only when kitLineColor is also valid, because it sits
            // inside the line check.
            if (property("kitLeftLine").toBool())
                painter.fillRect(QRect(0, 0, 1, height()), line);
        }
        QColor color = property("kitTitleColor").value<QColor>();
        painter.setPen(color.isValid() ? color : QColor(0, 122, 255));
        painter.setFont(property("kitBold").toBool() ? boldSystemFont(17) : systemFont(17));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};
} // namespace

// The pop-up has no parent until present() gives it one.
ButtonPopup::ButtonPopup(const QString &title) : View(nullptr), m_title(title)
{
    setBackgroundColor(QColor(0, 0, 0, 102));
    setFocusPolicy(Qt::StrongFocus);
    setProperty(ScrollView::kBlocksScrollingProperty, true);
    // The buttons are children of the panel, and each subclass's layoutPanel places the panel
    // within the backdrop.
    m_panel = new View(this);
    m_panel->show();
}

ButtonPopup::~ButtonPopup()
{
    m_fade.cancel();
    // registry() reaches Context::current(), so it is only used while a context still exists.
    if (Context::exists())
        registry().removeAll(QPointer<ButtonPopup>(this));
}

void ButtonPopup::setTitle(const QString &title)
{
    m_title = title;
    // Before present() there is nothing to lay out, because present() calls layoutPanel itself.
    if (m_showing)
        layoutPanel();
}

QString ButtonPopup::buttonTitleAtIndex(int index) const
{
    return m_titles.value(index);
}

QAbstractButton *ButtonPopup::buttonAtIndex(int index) const
{
    return m_buttons.value(index);
}

int ButtonPopup::appendButton(const QString &title)
{
    // The index is the list size before the append, so the first button gets 0 and the second gets
    // 1. The click lambda captures that index.
    const int index = int(m_titles.size());
    m_titles << title;
    auto *button = new PopupButton(title, m_panel);
    button->show();
    // User clicks go through clickButton, so they behave exactly like calls from code.
    connect(button, &QAbstractButton::clicked, this, [this, index] { clickButton(index); });
    m_buttons << button;
    if (m_showing)
        layoutPanel();
    return index;
}

void ButtonPopup::setClickedHandler(QObject *context, std::function<void(int)> handler)
{
    // With a null context the connection lasts as long as the pop-up does.
    connect(this, &ButtonPopup::clickedButtonAtIndex, context ? context : this,
            [handler = std::move(handler)](int index) { handler(index); });
}

void ButtonPopup::present(QWidget *host)
{
    if (m_showing)
        return;
    // overlayHostFor(nullptr) falls back to the key window's overlay host.
    QWidget *parent = overlayHostFor(host);
    m_showing = true;
    // Registry order is presenting order, and newest() walks it from the end.
    registry().append(this);
    if (parent) {
        setParent(parent);
        setFrame(QRectF(parent->rect()));
        parent->installEventFilter(this);
    } else {
        setParent(nullptr);
        resize(320, 568);
    }
    layoutPanel();
    // The pop-up starts fully transparent, and the tween raises alpha from 0 to 1.
    setAlpha(0);
    show();
    raise();
    setFocus();
    m_fade = Tween::run(this, kFadeDuration, AnimationCurve::EaseOut, [this](double t) { setAlpha(t); });
}

QList<ButtonPopup *> ButtonPopup::showingPopups()
{
    QList<ButtonPopup *> popups;
    // Pop-ups that are deleted, not yet presented, or already closing are left out.
    for (const auto &popup : std::as_const(registry()))
        if (popup && popup->m_showing && !popup->m_closing)
            popups << popup;
    return popups;
}

void ButtonPopup::clickButton(int index)
{
    // m_closing makes a click that arrives during the fade-out do nothing.
    if (index < 0 || index >= numberOfButtons() || m_closing)
        return;
    // A slot may delete the pop-up, so close runs only if it still exists.
    QPointer<ButtonPopup> self(this);
    Q_EMIT clickedButtonAtIndex(index);
    if (self)
        close(index, true);
}

void ButtonPopup::dismissWithClickedButtonIndex(int index, bool animated)
{
    if (!m_closing)
        close(index, animated);
}

void ButtonPopup::close(int index, bool animated)
{
    // This is set before anything else, so clicks and dismissals during the fade are ignored.
    m_closing = true;
    m_fade.cancel();
    // A slot on didDismissWithButtonIndex may delete the pop-up itself. deleteLater then runs only
    // if it still exists.
    auto finish = [this, index] {
        hide();
        m_showing = false;
        QPointer<ButtonPopup> self(this);
        Q_EMIT didDismissWithButtonIndex(index);
        if (self)
            deleteLater();
    };
    // A hidden pop-up has nothing to fade, so it finishes at once.
    if (!animated || isHidden()) {
        finish();
        return;
    }
    // The fade starts from the current alpha, so closing mid fade-in does not jump. For example,
    // alpha 0.4 at t=0.5 gives 0.2.
    const double from = alpha();
    m_fade = Tween::run(
        this, kFadeDuration, AnimationCurve::EaseIn, [this, from](double t) { setAlpha(from * (1 - t)); }, finish);
}

bool ButtonPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // This keeps the backdrop covering the whole host after it resizes.
        setFrame(QRectF(parentWidget()->rect()));
        layoutPanel();
    }
    // Returning false lets the host still receive its own events.
    return false;
}

void ButtonPopup::keyPressEvent(QKeyEvent *event)
{
    // Escape counts as a click on the cancel button only when one is set; otherwise the key is
    // passed on.
    if (event->key() == Qt::Key_Escape && m_cancelIndex >= 0) {
        clickButton(m_cancelIndex);
        return;
    }
    View::keyPressEvent(event);
}

// The backdrop takes every touch while the pop-up shows.
void ButtonPopup::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void ButtonPopup::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void ButtonPopup::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

} // namespace kit
