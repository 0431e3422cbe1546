#pragma once

#include "exchange/KXMallDialogViewController.h"
#include "exchange/KXMallMessageController.h"
#include "exchange/MallRules.h"
#include "kit/controls/Button.h"
#include "kit/http/Client.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/screens/ViewController.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>

// The exchange as both mall copies run it: the points check, the login for a signed-out user, the
// confirm dialog, the signed exchange request and the result pop-up. The pop-ups are made from
// their scenes on first need and kept for the host's life; their buttons lead here.
//
// The dialog keeps the item it was opened for, so a grid reloaded under it never changes what is
// bought, and one exchange is on its way at a time.
class MallExchange : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<int()> points;          // the balance last read by the host
        std::function<kit::ProgressHUD *()> hud;
        std::function<void()> refresh;        // the host's balance request, then the last page again
        std::function<void()> reloadGrid;     // after the message pop-up is confirmed
    };

    MallExchange(MallRules::Copy copy, kit::ViewController *screen, Hooks hooks);
    ~MallExchange() override;

    // An exchange button was tapped for the item: not enough points, the login, or the dialog.
    void exchangeItem(const QVariantMap &item);
    // The dialog's exchange or cancel button.
    void actionForButtonOfDialog(kit::Button *sender);
    // The message pop-up's confirm (or close) button: it goes and the grid reloads.
    void actionForConfirmButton(kit::Button *sender);
    // The card's link: "http://" and the button's title, in the system browser.
    void openToWeb(kit::Button *sender);

    KXMallDialogViewController *dialogController();
    KXMallMessageController *messageController();
    bool isExchanging() const { return m_request.isActive(); }

    // The login screen each copy keeps for the run (the current context) once made, null when none
    // is kept.
    static kit::ViewController *keptLoginScreen(MallRules::Copy copy);

private:
    void showKeptLogin();
    void sendExchange(const QVariantMap &item);
    void exchangeDidFinish(const QVariant &reply);
    void exchangeDidFail(const kit::http::Error &error);
    KXMallMessageController *showMessagePopup();

    MallRules::Copy m_copy;
    QPointer<kit::ViewController> m_screen;
    Hooks m_hooks;
    QPointer<KXMallDialogViewController> m_dialogController;
    QPointer<KXMallMessageController> m_messageController;
    kit::http::RequestHandle m_request;
};
