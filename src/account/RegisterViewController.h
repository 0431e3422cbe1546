#pragma once

#include "kit/http/Client.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/text/TextField.h"
#include "shell/UserNavViewController.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

// The register screen (scene "RegisterViewController"), pushed by the login screen. It checks the
// e-mail address with the site when its field is left, the password and nickname locally, then
// sends the signup; on success it pops itself and hands the e-mail and password back.
class RegisterViewController : public UserNavViewController {
    Q_OBJECT
public:
    using SuccessHandler = std::function<void(const QString &email, const QString &password)>;

    static const QString analyticsPageName; // "原生注册界面"
    static constexpr int emailFrameTag = 1000;
    static constexpr int passwordFrameTag = 1001;
    static constexpr int nickNameFrameTag = 1002;
    static constexpr int kMinPasswordLength = 6;
    static constexpr int kMaxPasswordLength = 32;
    static constexpr int kMaxNickNameLength = 8;
    static constexpr double kBannerDuration = 2.0;
    static constexpr double kPopDelay = 1.0;
    // What the registration service calls the app's accounts ("type", and the key's text).
    static constexpr int kAccountType = 10;

    explicit RegisterViewController(QObject *parent = nullptr);
    ~RegisterViewController() override;

    void setSuccessHandler(SuccessHandler handler) { m_successHandler = std::move(handler); }
    // Null: no objection to the address is known. Otherwise the text of the last check that
    // failed; it blocks the signup.
    QString verifyEmailResult() const { return m_verifyEmailResult; }

    // Null until the view has loaded.
    kit::TextField *emailTextField() const { return m_emailTextField; }
    kit::TextField *passwdTextField() const { return m_passwdTextField; }
    kit::TextField *nickNameTextField() const { return m_nickNameTextField; }
    kit::Button *registerButton() const { return m_registerButton; }
    kit::Button *protocolButton() const { return m_protocolButton; }
    kit::View *frameView(int tag) const;

    void registerAction(kit::Button *sender = nullptr);
    void openRegisterProtocalAction(kit::Button *sender = nullptr);
    void textFieldDidEndOnExitAction(kit::TextField *sender);
    void goBackNav(kit::Button *sender) override;

    // Characters are counted as the platform counts them: a Chinese character is one.
    static QString passwordProblem(const QString &password);
    static QString nickNameProblem(const QString &nickName);
    // The first of the signup's checks that fails, in order; null when all pass.
    static QString registerProblem(const QString &email, const QString &password, const QString &nickName,
                                   const QString &verifyEmailResult);
    // Whether an edit of the password field keeps it within 32 characters; a longer one is refused whole.
    static bool acceptsPasswordEdit(const QString &current, int removedLength, const QString &inserted);
    // The e-mail check's verdict for a reply code: null for 1 (no objection); no code is any other.
    static QString verifyEmailText(std::optional<qint64> code);
    static QString verifyEmailFailureText(int errorCode);
    static QString signupFailureText(int errorCode);

    // The metadata JSON goes into the query in the full encoding, so an "&", "+", "#" or "=" in
    // an address or nickname stays inside its value.
    static QString verifyEmailURL(const QString &mainWebHost, const QString &email, const QString &key);
    // The signup also carries the five fields again as plain query parameters, as the site has
    // always received them.
    static kit::http::Request signupRequest(const QString &mainWebHost, const QString &email,
                                            const QString &passwordMD5, const QString &nickName,
                                            const QString &key);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void didBeginEditing(kit::TextField *field);
    void didEndEditing(kit::TextField *field);
    void verifyEmail(const QString &email);
    void signup();
    void popAndContinue();
    void showBanner(const QString &title, bool success = false);
    void hideHUD();
    void setFrameError(int tag, bool error);

    SuccessHandler m_successHandler;
    QString m_verifyEmailResult;

    QPointer<kit::TextField> m_emailTextField;
    QPointer<kit::TextField> m_passwdTextField;
    QPointer<kit::TextField> m_nickNameTextField;
    QPointer<kit::Button> m_registerButton;
    QPointer<kit::Button> m_protocolButton;
    QPointer<kit::ProgressHUD> m_HUD;
    kit::http::RequestHandle m_verifyRequest;
    kit::http::RequestHandle m_signupRequest;
    kit::TimerHandle m_pop;
};
