#pragma once

#include "kit/http/Client.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/text/TextField.h"
#include "shell/LoginGate.h"
#include "shell/UserNavViewController.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

// The native login screen (scene "LoginViewController"). It sends the login through the user
// record, shows the outcome, and after a successful login closes and runs the opener's success
// handler; leaving by the back button runs the back handler instead. From it the user can register,
// log in with QQ in the web page, or open the password-recovery page.
class LoginViewController : public UserNavViewController, public LoginScreen {
    Q_OBJECT
public:
    using Handler = std::function<void()>;

    static const QString analyticsPageName; // "原生登录界面"
    static constexpr int accountFrameTag = 1000;
    static constexpr int passwordFrameTag = 1001;
    static constexpr double kBannerDuration = 2.0;

    explicit LoginViewController(QObject *parent = nullptr);
    ~LoginViewController() override;

    // Run once per successful login, after the login screen has closed (at once when it was
    // pushed), and kept for the next presentation of a screen that is kept.
    void setSuccessHandler(Handler handler) override { m_successHandler = std::move(handler); }
    void setBackHandler(Handler handler) override { m_backHandler = std::move(handler); }
    bool isPushFromPreviousController() const { return m_isPushFromPreviousController; }
    void setIsPushFromPreviousController(bool pushed) { m_isPushFromPreviousController = pushed; }

    // Null until the view has loaded.
    kit::TextField *accountTextField() const { return m_accountTextField; }
    kit::TextField *passwordTextField() const { return m_passwordTextField; }
    kit::Button *loginButton() const { return m_loginButton; }
    kit::Button *registerButton() const { return m_registerButton; }
    kit::Button *qqLoginButton() const { return m_qqLoginButton; }
    kit::Button *forgetPasswordButton() const { return m_forgetPasswordButton; }
    kit::View *accountFrameView() const;
    kit::View *passwordFrameView() const;
    // Between the login button and the reply.
    bool isSending() const { return m_state == State::Sending; }

    void loginAction(kit::Button *sender = nullptr);
    void registerAction(kit::Button *sender = nullptr);
    void qqLoginAction(kit::Button *sender = nullptr);
    void forgetPasswordAction(kit::Button *sender = nullptr);
    void textFieldDidEndOnExitAction(kit::TextField *sender);
    void goBackNav(kit::Button *sender) override;

    // What a login reply asks of the screen. Only an explicit code 0 is a success, the rule the
    // user record goes by: a reply without a code leaves the user signed out, so it must not close
    // the screen either.
    enum class ErrorFrame { None, Account, Password };
    struct ReplyOutcome {
        bool success = false;
        QString banner;
        ErrorFrame errorFrame = ErrorFrame::None;
    };
    static ReplyOutcome replyOutcome(const QVariant &reply);
    // The site's QQ login, coming back to its QQ status page on the mobile host.
    static QString qqLoginURL(const QString &mobileHost);
    static QString forgetPasswordURL(const QString &mainWebHost);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    enum class State { Idle, Sending, Closing, Closed };

    void handleReply(const QVariant &reply);
    void handleFailure(const kit::http::Error &error);
    void webLoginSucceeded();
    // Closes after a login and continues in the success handler; a pushed screen is dismissed
    // only when dismissWhenPushed.
    void closeAndContinue(bool dismissWhenPushed);
    void requestTheFirst();
    void showBanner(const QString &title);
    void hideHUD();
    void markFrames(ErrorFrame errorFrame);
    // The fields as a new presentation shows them: the stored account, no password.
    void resetFields();

    Handler m_successHandler;
    Handler m_backHandler;
    bool m_isPushFromPreviousController = false;
    State m_state = State::Idle;

    QPointer<kit::TextField> m_accountTextField;
    QPointer<kit::TextField> m_passwordTextField;
    QPointer<kit::Button> m_loginButton;
    QPointer<kit::Button> m_registerButton;
    QPointer<kit::Button> m_qqLoginButton;
    QPointer<kit::Button> m_forgetPasswordButton;
    QPointer<kit::ProgressHUD> m_HUD;
    kit::http::RequestHandle m_login;
};
