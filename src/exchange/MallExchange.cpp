/*
 * Runs one screen's mall exchange in order: points check, login gate, confirm dialog, signed
 * exchange request, result pop-up. The screen's hooks supply the current points and its progress
 * HUD, and they refresh the data and reload the grid. The two pop-ups are created on first use and
 * parented to the exchange, and button taps come back to its slots. Login screens are kept per
 * copy in a context service outside any screen, so a later attempt shows the same login again.
 */
#include "exchange/MallExchange.h"

#include "common/KXCommon.h"
#include "config/Share.h"
#include "kit/core/Context.h"
#include "kit/core/Value.h"
#include "kit/overlays/Banner.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/Window.h"
#include "kit/services/SystemBrowser.h"
#include "net/KXADSupport.h"
#include "net/PointsAPI.h"
#include "net/SiteClient.h"
#include "net/SiteReply.h"
#include "shell/CustomNavViewController.h"
#include "shell/LoginGate.h"
#include "shell/Scenes.h"
#include "user/UserInfo.h"

using namespace Qt::StringLiterals;

namespace {

// The login screens kept for the run (the current context) live here, outside any screen.
struct KeptLogins {
    QObject holder;
    // Slot 0 belongs to the mall screen copy and slot 1 to every other copy; a QPointer clears
    // itself when its screen is destroyed.
    QPointer<kit::ViewController> screens[2];
};

QObject *keptLoginHolder()
{
    return &kit::Context::current().service<KeptLogins>().holder;
}

QPointer<kit::ViewController> &keptLoginSlot(MallRules::Copy copy)
{
    return kit::Context::current().service<KeptLogins>().screens[copy == MallRules::Copy::MallScreen ? 0 : 1];
}

// Back on the kept login screen: it is kept no longer and goes with the wrapper it leaves in.
void dropKeptLogin(MallRules::Copy copy)
{
    QPointer<kit::ViewController> &slot = keptLoginSlot(copy);
    // The slot is cleared before reparenting, so the next showKeptLogin starts a fresh login.
    kit::ViewController *login = slot;
    slot = nullptr;
    if (!login)
        return;
    // Reparenting to the wrapper takes the login away from the holder, so it is freed with the
    // wrapper; with no wrapper it is deleted later.
    if (kit::ViewController *wrapper = login->parentViewController())
        login->setParent(wrapper);
    else
        login->deleteLater();
}

template <class T>
T *makePopup(const kit::Scene<> &scene, QObject *owner)
{
    T *popup = kit::Storyboard::main().instantiateAs<T>(scene);
    popup->setParent(owner);
    return popup;
}

} // namespace

// The screen is the QObject parent, so the exchange goes with the screen.
MallExchange::MallExchange(MallRules::Copy copy, kit::ViewController *screen, Hooks hooks)
    : QObject(screen), m_copy(copy), m_screen(screen), m_hooks(std::move(hooks))
{
}

MallExchange::~MallExchange()
{
    m_request.cancel();
    // Pop-ups shown over the window go with their host.
    if (m_dialogController)
        m_dialogController->dismiss();
    if (m_messageController)
        m_messageController->dismiss();
}

kit::ViewController *MallExchange::keptLoginScreen(MallRules::Copy copy)
{
    return keptLoginSlot(copy);
}

KXMallDialogViewController *MallExchange::dialogController()
{
    if (!m_dialogController)
        m_dialogController = makePopup<KXMallDialogViewController>(scenes::KXMallDialogViewController, this);
    return m_dialogController;
}

KXMallMessageController *MallExchange::messageController()
{
    if (!m_messageController)
        m_messageController = makePopup<KXMallMessageController>(scenes::KXMallMessageController, this);
    return m_messageController;
}

namespace {

QWidget *keyWindowFor(kit::ViewController *screen)
{
    // The key window comes first; the screen's own top-level widget is the fallback, and the
    // result is null when there is no screen either.
    if (kit::Window *window = kit::Window::keyWindow())
        return window;
    return screen ? screen->view()->window() : nullptr;
}

} // namespace

KXMallMessageController *MallExchange::showMessagePopup()
{
    KXMallMessageController *message = messageController();
    message->showInView(keyWindowFor(m_screen));
    message->confirmButton()->addTarget(this, &MallExchange::actionForConfirmButton);
    return message;
}

void MallExchange::exchangeItem(const QVariantMap &item)
{
    // Without a points hook the user has 0 points: an item costing 100 against 80 points, or any
    // priced item without the hook, shows the shortage message.
    const int points = m_hooks.points ? m_hooks.points() : 0;
    if (points < kit::intValue(item.value(u"points"_s))) {
        showMessagePopup()->showMessage(MallRules::notEnoughMessage(m_copy));
        return;
    }
    // The points check comes before the login check, so a logged-out user who lacks points sees
    // the shortage, not the login.
    if (!UserInfo::sharedInfo().didLogin()) {
        showKeptLogin();
        return;
    }
    KXMallDialogViewController *dialog = dialogController();
    dialog->showInView(keyWindowFor(m_screen));
    dialog->doExchangeButton()->addTarget(this, &MallExchange::actionForButtonOfDialog);
    dialog->cancelButton()->addTarget(this, &MallExchange::actionForButtonOfDialog);
    dialog->messageLabel()->setText(MallRules::confirmMessage(item));
    dialog->setItem(item);
}

void MallExchange::showKeptLogin()
{
    if (!m_screen)
        return;
    QPointer<kit::ViewController> &kept = keptLoginSlot(m_copy);
    // A kept login is shown again in a new navigation wrapper instead of being created a second
    // time.
    if (kept) {
        m_screen->presentViewController(new CustomNavViewController(kept), true);
        return;
    }
    const MallRules::Copy copy = m_copy;
    // After a login the user taps the item again; nothing runs by itself.
    kit::ViewController *login = LoginGate::presentLogin(m_screen, [] {}, [copy] { dropKeptLogin(copy); });
    // When no login screen comes back, nothing is kept.
    if (!login)
        return;
    // The holder outlives the screen, so the login survives the screen's close and can be shown
    // again.
    login->setParent(keptLoginHolder());
    kept = login;
}

void MallExchange::actionForButtonOfDialog(kit::Button *sender)
{
    KXMallDialogViewController *dialog = m_dialogController;
    // Taps that arrive once the dialog is gone, or without a sender, are ignored.
    if (!dialog || !sender)
        return;
    if (sender == dialog->cancelButton()) {
        dialog->dismiss();
        return;
    }
    if (sender == dialog->doExchangeButton() && !isExchanging())
        sendExchange(dialog->item());
}

void MallExchange::sendExchange(const QVariantMap &item)
{
    // The signature kind follows the copy: the mall screen signs as Mall, every other copy as Hub.
    const auto signature =
        m_copy == MallRules::Copy::MallScreen ? PointsAPI::ExchangeSignature::Mall : PointsAPI::ExchangeSignature::Hub;
    const kit::http::Request request = PointsAPI::jifenExchangeRequest(
        signature, Share::sharedShare().appID_new(), UserInfo::sharedInfo().bid(),
        kit::stringValue(item.value(u"id"_s)), PointsAPI::currentTime(), KXCommon::shortVersion(),
        KXADSupport::shareADSupport().udid());
    if (kit::ProgressHUD *hud = m_hooks.hud ? m_hooks.hud() : nullptr) {
        // A HUD already placed in a widget is raised above its siblings before it shows.
        if (hud->parentWidget())
            hud->raise();
        hud->show(true);
    }
    // The handle is kept so that the destructor can cancel the request.
    m_request = SiteClient::send(
        this, request, [this](const kit::http::Response &response) { exchangeDidFinish(response.value); },
        [this](const kit::http::Response &, const kit::http::Error &error) { exchangeDidFail(error); });
}

void MallExchange::exchangeDidFinish(const QVariant &reply)
{
    // The dialog closes and the HUD hides before the outcome is read; exchangeDidFail does the
    // same on failure.
    if (m_dialogController)
        m_dialogController->dismiss();
    if (kit::ProgressHUD *hud = m_hooks.hud ? m_hooks.hud() : nullptr)
        hud->hide(true);
    // MallRules decides what is shown: which panel, whether cancel is connected and whether the
    // screen refreshes.
    const MallRules::ExchangeOutcome outcome = MallRules::exchangeOutcome(m_copy, reply);
    if (outcome.refused) {
        // What the site said, so a refused signature or item shows in the log; the request's
        // address (with its token) never goes there.
        const SiteReply read(reply);
        qCWarning(lcPoints).noquote() << u"exchange refused: code %1, %2"_s.arg(read.codeText(), read.message());
    }
    KXMallMessageController *message = showMessagePopup();
    // A card outcome connects the link button to openToWeb; a text outcome only sets the markup.
    if (outcome.panel == MallRules::ExchangeOutcome::Panel::Card) {
        message->showCard(outcome.card);
        message->exchangePushButton()->addTarget(this, &MallExchange::openToWeb);
    } else {
        message->showMessage(outcome.markup);
    }
    if (outcome.connectCancel)
        message->cancelButton()->addTarget(this, &MallExchange::actionForConfirmButton);
    // The refresh runs only when the outcome asks for it and the screen gave a hook.
    if (outcome.refresh && m_hooks.refresh)
        m_hooks.refresh();
}

void MallExchange::exchangeDidFail(const kit::http::Error &error)
{
    if (m_dialogController)
        m_dialogController->dismiss();
    if (kit::ProgressHUD *hud = m_hooks.hud ? m_hooks.hud() : nullptr)
        hud->hide(true);
    const QString title = MallRules::exchangeErrorTitle(error.code, error.description);
    // An empty title shows no banner; the banner goes on the screen's own view, not the key
    // window.
    if (!title.isEmpty() && m_screen)
        kit::Banner::show(m_screen->view(), kit::Banner::Type::Error, title, {}, 2.0);
}

void MallExchange::actionForConfirmButton(kit::Button *sender)
{
    Q_UNUSED(sender)
    if (m_messageController)
        m_messageController->dismiss();
    // Closing the message also reloads the grid, whether it showed a shortage, a result or a card.
    if (m_hooks.reloadGrid)
        m_hooks.reloadGrid();
}

void MallExchange::openToWeb(kit::Button *sender)
{
    if (!sender)
        return;
    // linkURL decides whether the title is an address to open; a title it rejects does nothing.
    if (const std::optional<QUrl> url = MallRules::linkURL(sender->title()))
        kit::SystemBrowser::openURL(*url);
}
