/*
 * Builds the wall screen and tracks the live walls of each Context. Each wall appends itself to
 * the context's Walls list when built and removes itself when destroyed; current() scans that list
 * newest first. close() runs willClose, then dismisses, then runs didClose once, with m_closing
 * stopping repeats. present() picks a presenter and presents a fresh wall.
 */
#include "kit/services/OfferWallScreen.h"

#include "kit/core/Context.h"
#include "kit/screens/Window.h"
#include "kit/text/Label.h"
#include "kit/view/Fonts.h"

#include <QList>

using namespace Qt::StringLiterals;

namespace kit {

namespace {

// The current context's walls on screen.
struct Walls {
    // QPointer entries turn null once their wall is destroyed; the destructor sweeps those out.
    QList<QPointer<OfferWallScreen>> list;
};

QList<QPointer<OfferWallScreen>> &liveWalls()
{
    return Context::current().service<Walls>().list;
}

const char16_t *const kSampleTasks[] = {
    u"下载并打开「星际远航」，试玩 3 分钟",
    u"注册「每日记账」并完成新手引导",
    u"关注「轻松学英语」公众号",
};

} // namespace

OfferWallScreen::OfferWallScreen(const QString &title, QObject *parent) : ViewController(parent), m_title(title)
{
    liveWalls().append(this);
}

OfferWallScreen::~OfferWallScreen()
{
    // Skips the list when no Context exists, since liveWalls() goes through Context::current().
    if (!Context::exists())
        return;
    liveWalls().removeAll(QPointer<OfferWallScreen>(this));
    // Also drops entries that other destroyed walls left null, so dead pointers do not pile up.
    liveWalls().removeAll(nullptr);
}

void OfferWallScreen::viewDidLoad()
{
    ViewController::viewDidLoad();
    View *root = view();
    root->setBackgroundColor(Qt::white);
    // Falls back to 320 when the view has no width yet, so widths stay positive: the title gets
    // 200 and the rows 290.
    const double width = root->frame().width() > 0 ? root->frame().width() : 320;

    auto *bar = new View(QRectF(0, 0, width, 64), root);
    bar->setBackgroundColor(QColor(59, 125, 221));
    setAutoresizingMask(bar, FlexibleWidth);

    auto *titleLabel = new Label(QRectF(60, 20, width - 120, 44), bar);
    titleLabel->setText(m_title);
    titleLabel->setFont(boldSystemFont(17));
    titleLabel->setTextColor(Qt::white);
    titleLabel->setTextAlignment(Qt::AlignHCenter);
    setAutoresizingMask(titleLabel, FlexibleWidth);

    m_closeButton = new Button(QRectF(0, 20, 60, 44), bar);
    m_closeButton->setTitle(u"关闭"_s);
    m_closeButton->setTitleColor(Qt::white);
    m_closeButton->setTitleFont(systemFont(16));
    m_closeButton->addTarget(this, &OfferWallScreen::closeTapped);

    auto *hint = new Label(QRectF(15, 76, width - 30, 20), root);
    hint->setText(u"完成下面的任务即可获得奖励"_s);
    hint->setFont(systemFont(13));
    hint->setTextColor(QColor(128, 128, 128));

    // Rows start below the hint, which ends at 96, and each takes 45: a 44-high label plus a 1 px
    // separator. With three sample tasks, the last separator sits at 104+90+44=238.
    double y = 104;
    for (const char16_t *task : kSampleTasks) {
        auto *row = new Label(QRectF(15, y, width - 30, 44), root);
        row->setText(QString::fromUtf16(task));
        row->setFont(systemFont(14));
        auto *line = new View(QRectF(15, y + 44, width - 30, 1), root);
        line->setBackgroundColor(QColor(225, 225, 225));
        y += 45;
    }
}

void OfferWallScreen::closeTapped(Button *)
{
    close();
}

Button *OfferWallScreen::closeButton()
{
    // Touching view() runs viewDidLoad if needed, so m_closeButton exists before it is returned.
    view();
    return m_closeButton;
}

void OfferWallScreen::close()
{
    // A repeat call returns before willClose runs or a second dismiss starts.
    if (m_closing)
        return;
    m_closing = true;
    if (m_willClose)
        m_willClose();
    // Moving it out leaves m_didClose empty, so didClose can run at most once.
    auto didClose = std::move(m_didClose);
    // A wall that is not presented runs didClose at once, without dismissing.
    if (!presentingViewController()) {
        if (didClose)
            didClose();
        return;
    }
    dismissViewController(true, [didClose = std::move(didClose)] {
        if (didClose)
            didClose();
    });
}

OfferWallScreen *OfferWallScreen::present(const QString &title, ViewController *presenter, std::function<void()> didShow)
{
    // The given presenter wins; otherwise the topmost screen is used. If neither exists, no wall
    // is made.
    ViewController *from = presenter ? presenter : topmostScreen();
    if (!from)
        return nullptr;
    auto *wall = new OfferWallScreen(title);
    from->presentViewController(wall, true, std::move(didShow));
    return wall;
}

ViewController *OfferWallScreen::topmostScreen()
{
    Window *window = Window::keyWindow();
    ViewController *top = window ? window->rootViewController() : nullptr;
    // Stops below a screen that is being dismissed, so a new wall is not stacked on a screen that
    // is leaving.
    while (top && top->presentedViewController() && !top->presentedViewController()->isBeingDismissed())
        top = top->presentedViewController();
    return top;
}

OfferWallScreen *OfferWallScreen::current()
{
    const auto &walls = liveWalls();
    // Newest first, skipping null entries, walls not presented, and walls being dismissed.
    for (auto it = walls.crbegin(); it != walls.crend(); ++it)
        if (*it && (*it)->presentingViewController() && !(*it)->isBeingDismissed())
            return *it;
    return nullptr;
}

} // namespace kit
