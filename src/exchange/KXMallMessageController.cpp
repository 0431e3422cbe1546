/*
 * Builds the mall message pop-up's two panels in code: a text panel with a confirm button, and a
 * card panel, hidden at first, with labels for name, number, password and tip plus a link button.
 * Outlet getters call view() first so the widgets exist. showMessage and showCard fill their
 * panel, hide the other and record in m_showingCard which one is up. panels() returns both to
 * MallPopup.
 */
#include "exchange/KXMallMessageController.h"

#include "exchange/MallPopupStyle.h"
#include "kit/core/Value.h"
#include "kit/view/Fonts.h"

using namespace Qt::StringLiterals;

namespace {

// Grey is for the field captions and the tip; blue is for the link title.
const QColor kGrey(0x55, 0x55, 0x55);
const QColor kLink(0x0F, 0x6C, 0xFC);

} // namespace

KXMallMessageController::KXMallMessageController(QObject *parent) : MallPopup(parent) {}

kit::View *KXMallMessageController::alertContentView()
{
    // Asking for the view loads it, which runs viewDidLoad and sets every outlet.
    view();
    return m_alertContentView;
}

kit::MarkupLabel *KXMallMessageController::messageLabel()
{
    view();
    return m_messageLabel;
}

kit::Button *KXMallMessageController::confirmButton()
{
    view();
    return m_confirmButton;
}

kit::View *KXMallMessageController::exchangeView()
{
    view();
    return m_exchangeView;
}

kit::Label *KXMallMessageController::exchangeTitle()
{
    view();
    return m_exchangeTitle;
}

kit::Label *KXMallMessageController::exchangeKey()
{
    view();
    return m_exchangeKey;
}

kit::Label *KXMallMessageController::exchangePass()
{
    view();
    return m_exchangePass;
}

kit::Label *KXMallMessageController::exchangeWebTitle()
{
    view();
    return m_exchangeWebTitle;
}

kit::Button *KXMallMessageController::exchangePushButton()
{
    view();
    return m_exchangePushButton;
}

kit::Button *KXMallMessageController::cancelButton()
{
    view();
    return m_cancelButton;
}

void KXMallMessageController::viewDidLoad()
{
    MallPopup::viewDidLoad();
    kit::View *root = view();

    // The card panel is built first and hidden at the end, so a freshly loaded pop-up shows only
    // the text panel, which is added later and so sits above it.
    m_exchangeView = MallPopupStyle::panel(QRectF(20, 150, 280, 262), root);
    m_exchangeView->setCornerRadius(5);
    m_exchangeTitle = MallPopupStyle::label(QRectF(15, 16, 250, 26), 18, QColor(0x33, 0x33, 0x33), m_exchangeView);
    m_exchangeTitle->setFont(kit::boldSystemFont(18));
    m_exchangeTitle->setTextAlignment(Qt::AlignHCenter);
    // The caption labels are not kept, because only the value labels change from card to card.
    MallPopupStyle::label(QRectF(15, 58, 50, 28), 15, kGrey, m_exchangeView)->setText(u"卡号:"_s);
    m_exchangeKey = MallPopupStyle::label(QRectF(65, 58, 200, 28), 15, Qt::black, m_exchangeView);
    MallPopupStyle::label(QRectF(15, 92, 50, 28), 15, kGrey, m_exchangeView)->setText(u"密码:"_s);
    m_exchangePass = MallPopupStyle::label(QRectF(65, 92, 200, 28), 15, Qt::black, m_exchangeView);
    m_exchangeWebTitle = MallPopupStyle::label(QRectF(15, 128, 250, 38), 13, kGrey, m_exchangeView);
    m_exchangeWebTitle->setNumberOfLines(2);
    m_exchangePushButton = new kit::Button(QRectF(15, 168, 250, 26), m_exchangeView);
    m_exchangePushButton->setTitleFont(kit::systemFont(14));
    m_exchangePushButton->setTitleColor(kLink);
    // The disabled state greys the title; this is how a card whose canClick is not 1 shows a link
    // that cannot be tapped.
    m_exchangePushButton->setTitleColor(QColor(0x9B, 0x9B, 0x9B), kit::ControlState::Disabled);
    m_exchangePushButton->setContentHorizontalAlignment(kit::ContentHorizontalAlignment::Left);
    m_cancelButton = MallPopupStyle::button(QRectF(70, 208, 140, 36), u"关闭"_s, MallPopupStyle::accent(),
                                            m_exchangeView);
    m_cancelButton->setCornerRadius(4);
    m_exchangeView->hide();

    m_alertContentView = MallPopupStyle::panel(QRectF(30, 190, 260, 186), root);
    m_alertContentView->setCornerRadius(5);
    m_messageLabel = MallPopupStyle::messageLabel(QRectF(15, 22, 230, 100), m_alertContentView);
    m_confirmButton = MallPopupStyle::button(QRectF(65, 134, 130, 36), u"确定"_s, MallPopupStyle::accent(),
                                             m_alertContentView);
    m_confirmButton->setCornerRadius(4);
}

QList<kit::View *> KXMallMessageController::panels()
{
    return {alertContentView(), exchangeView()};
}

// Hides the other panel, shows this one and raises it, so only one panel is visible, whatever
// order the shows came in.
void KXMallMessageController::bringToFront(kit::View *panel, kit::View *other)
{
    other->hide();
    panel->show();
    view()->bringSubviewToFront(panel);
}

void KXMallMessageController::showMessage(const QString &markup)
{
    messageLabel()->setText(markup);
    bringToFront(alertContentView(), exchangeView());
    m_showingCard = false;
}

void KXMallMessageController::showCard(const QVariantMap &card)
{
    exchangeTitle()->setText(kit::stringValue(card.value(u"name"_s)));
    exchangeKey()->setText(kit::stringValue(card.value(u"key"_s)));
    exchangePass()->setText(kit::stringValue(card.value(u"pass"_s)));
    exchangeWebTitle()->setText(kit::stringValue(card.value(u"tip"_s)));
    const QString url = kit::stringValue(card.value(u"url"_s));
    // The link button's title is the URL itself; openToWeb in MallExchange reads the title back to
    // open it. The Selected state gets the same title, so the title stays when the button is
    // selected.
    exchangePushButton()->setTitle(url);
    exchangePushButton()->setTitle(url, kit::ControlState::Selected);
    // Only a canClick that reads as exactly 1 enables the link; any other value leaves it
    // disabled.
    exchangePushButton()->setEnabled(kit::intValue(card.value(u"canClick"_s)) == 1);
    bringToFront(exchangeView(), alertContentView());
    m_showingCard = true;
}
