/*
 * Runs the native login screen. loadView lays out the form with AccountForm. The handlers move a
 * small state from Idle to Sending on a login. An error reply or transport failure moves it back
 * to Idle; a sign-in or a back moves it to Closing and then Closed. Each button action is accepted
 * only in Idle, so a press while a login is on its way or the screen is closing does nothing.
 * Replies are checked against the state before use, and a successful native login also starts the
 * first-login grant before the screen closes.
 */
#include "account/LoginViewController.h"

#include "account/AccountForm.h"
#include "account/FirstLoginGrant.h"
#include "account/RegisterViewController.h"
#include "common/KXCommon.h"
#include "kit/controls/Button.h"
#include "kit/core/DeviceProfile.h"
#include "kit/core/Guard.h"
#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "kit/http/UrlEncoding.h"
#include "kit/overlays/Banner.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/screens/NavigationController.h"
#include "kit/screens/Storyboard.h"
#include "shell/Scenes.h"
#include "kit/screens/Window.h"
#include "kit/services/Analytics.h"
#include "kit/store/UserDefaults.h"
#include "kit/text/Keyboard.h"
#include "kit/text/Label.h"
#include "kit/text/TextField.h"
#include "kit/view/Fonts.h"
#include "net/SiteReply.h"
#include "shell/QQLoginPage.h"
#include "user/UserInfo.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLogin, "kavel.account.login")

using namespace Qt::StringLiterals;

const QString LoginViewController::analyticsPageName = u"原生登录界面"_s;

namespace {

const QString kAccountKey = u"account"_s;
// After this reply code, hasReg decides whether the password frame or the account frame is marked.
constexpr int kLoginReplyCodeNeedsCheck = 12;

} // namespace

LoginViewController::LoginViewController(QObject *parent) : UserNavViewController(parent) {}

LoginViewController::~LoginViewController()
{
    // The login is cancelled so that no reply arrives for a destroyed screen, and the HUD is
    // hidden without animation.
    m_login.cancel();
    if (m_HUD)
        m_HUD->hide(false);
}

kit::View *LoginViewController::accountFrameView() const
{
    // The frame view is the field's container (tag 1000).
    return m_accountTextField ? qobject_cast<kit::View *>(m_accountTextField->parentWidget()) : nullptr;
}

kit::View *LoginViewController::passwordFrameView() const
{
    return m_passwordTextField ? qobject_cast<kit::View *>(m_passwordTextField->parentWidget()) : nullptr;
}

QString LoginViewController::qqLoginURL(const QString &mobileHost)
{
    // The return address travels as one escaped query value: left raw, its "?" is a second query
    // mark, which HTTP servers may refuse; the site reads the same address either way.
    return mobileHost + u"/login.php?action=todirect&refURL="_s
        + kit::http::encodeFull(mobileHost + u"/mobile/login.php?action=qqstatus"_s);
}

QString LoginViewController::forgetPasswordURL(const QString &mainWebHost)
{
    return mainWebHost + u"/getpass.php?kavelMobile=android"_s;
}

LoginViewController::ReplyOutcome LoginViewController::replyOutcome(const QVariant &reply)
{
    const SiteReply read(reply);
    // A success marks no frame and carries no banner.
    if (read.ok())
        return {true, {}, ErrorFrame::None};
    if (read.code() == kLoginReplyCodeNeedsCheck) {
        // A nonzero hasReg means the account exists, so the password frame is marked; zero marks
        // the account frame.
        if (kit::intValue(kit::valueAt(reply, u"hasReg"_s)) != 0)
            return {false, u"密码不正确"_s, ErrorFrame::Password};
        return {false, u"用户不存在"_s, ErrorFrame::Account};
    }
    // Any other failure shows the server's message and marks no frame.
    return {false, read.message(), ErrorFrame::None};
}

void LoginViewController::loadView()
{
    kit::View *root = AccountForm::makeRootView();

    // Rows at y 24 and 80 leave 12 points between the two 44-high fields; the login button follows
    // at 144.
    m_accountTextField = AccountForm::addField(root, 24, accountFrameTag, u"login_account"_s, u"邮箱/用户名"_s);
    m_accountTextField->setKeyboardType(kit::TextField::KeyboardType::EmailAddress);
    m_accountTextField->setReturnKeyType(kit::TextField::ReturnKeyType::Next);

    m_passwordTextField = AccountForm::addField(root, 80, passwordFrameTag, u"login_password"_s, u"密码"_s);
    m_passwordTextField->setSecureTextEntry(true);
    m_passwordTextField->setReturnKeyType(kit::TextField::ReturnKeyType::Go);

    m_loginButton = AccountForm::addFilledButton(root, 144, u"登 录"_s, AccountForm::accentColor());

    // A 30-high row below the button holds two 110-wide text buttons, one flush with each side of
    // the column.
    const QRectF row = AccountForm::columnFrame(root, 196, 30);
    m_forgetPasswordButton = AccountForm::makeTextButton(QRectF(row.x(), row.y(), 110, row.height()), u"忘记密码？"_s,
                                                         QColor(0x88, 0x88, 0x88), 14);
    m_forgetPasswordButton->setContentHorizontalAlignment(kit::ContentHorizontalAlignment::Left);
    root->addSubview(m_forgetPasswordButton);
    m_registerButton = AccountForm::makeTextButton(QRectF(row.right() - 110, row.y(), 110, row.height()),
                                                   u"注册新账号"_s, AccountForm::accentColor(), 14);
    m_registerButton->setContentHorizontalAlignment(kit::ContentHorizontalAlignment::Right);
    root->addSubview(m_registerButton);

    // "Other ways": a caption between two hairlines.
    const QRectF other = AccountForm::columnFrame(root, 268, 20);
    // The caption is 100 wide around the column's centre; each hairline stops 58 from the centre,
    // leaving 8 clear on either side of the caption.
    auto *caption = new kit::Label(QRectF(other.center().x() - 50, other.y(), 100, other.height()), root);
    caption->setText(u"其他方式登录"_s);
    caption->setFont(kit::systemFont(12));
    caption->setTextColor(QColor(0xA0, 0xA0, 0xA0));
    caption->setTextAlignment(Qt::AlignHCenter);
    // In a 280 column each hairline is 140 - 58 = 82 wide.
    for (const QRectF &line : {QRectF(other.x(), other.center().y(), other.width() / 2 - 58, 0.5),
                               QRectF(other.center().x() + 58, other.center().y(), other.width() / 2 - 58, 0.5)}) {
        auto *hairline = new kit::View(line, root);
        hairline->setBackgroundColor(QColor(0xD0, 0xD0, 0xD0));
        kit::setAutoresizingMask(hairline, kit::FlexibleLeftMargin | kit::FlexibleRightMargin);
    }
    kit::setAutoresizingMask(caption, kit::FlexibleLeftMargin | kit::FlexibleRightMargin);

    m_qqLoginButton = AccountForm::addFilledButton(root, 300, u"QQ帐号登录"_s, QColor(0x12, 0xB7, 0xF5));
    m_qqLoginButton->setTitleFont(kit::systemFont(16));
    m_qqLoginButton->setImageNamed(u"login_qq"_s);
    m_qqLoginButton->setImageEdgeInsets(kit::edgeInsets(0, 0, 0, 8));

    setView(root);
}

void LoginViewController::viewDidLoad()
{
    UserNavViewController::viewDidLoad();
    // The last saved account fills the account field, and the password field stays empty.
    m_accountTextField->setText(kit::UserDefaults::standard().stringForKey(kAccountKey));
    setNavLeftModel(0);

    // Buttons call their actions directly, while the return key on either field passes that field
    // to textFieldDidEndOnExitAction.
    m_loginButton->addTarget(this, &LoginViewController::loginAction);
    m_registerButton->addTarget(this, &LoginViewController::registerAction);
    m_qqLoginButton->addTarget(this, &LoginViewController::qqLoginAction);
    m_forgetPasswordButton->addTarget(this, &LoginViewController::forgetPasswordAction);
    for (kit::TextField *field : {m_accountTextField.data(), m_passwordTextField.data()})
        connect(field, &kit::TextField::returnPressed, this, [this, field] { textFieldDidEndOnExitAction(field); });
}

void LoginViewController::viewWillAppear(bool animated)
{
    UserNavViewController::viewWillAppear(animated);
    // A screen kept for the process comes back as new after a login or a back.
    if (m_state == State::Closed)
        resetFields();
    setNavTitle(u"登录"_s);
    kit::Analytics::beginPage(analyticsPageName);
}

void LoginViewController::viewDidAppear(bool animated)
{
    UserNavViewController::viewDidAppear(animated);
    // Only an Idle screen takes focus; a screen still Sending or Closing leaves the keyboard down.
    if (m_state == State::Idle)
        m_accountTextField->becomeFirstResponder();
}

void LoginViewController::viewWillDisappear(bool animated)
{
    UserNavViewController::viewWillDisappear(animated);
    isNavTitleHidden(true);
    kit::Analytics::endPage(analyticsPageName);
}

void LoginViewController::resetFields()
{
    m_state = State::Idle;
    m_accountTextField->setText(kit::UserDefaults::standard().stringForKey(kAccountKey));
    m_passwordTextField->setText({});
    markFrames(ErrorFrame::None);
}

void LoginViewController::textFieldDidEndOnExitAction(kit::TextField *sender)
{
    // Next on the account field moves to the password field, and Go on the password field submits.
    if (sender == m_accountTextField)
        m_passwordTextField->becomeFirstResponder();
    else if (sender == m_passwordTextField)
        loginAction();
}

void LoginViewController::showBanner(const QString &title)
{
    kit::Banner::show(view(), kit::Banner::Type::Error, title, {}, kBannerDuration);
}

void LoginViewController::hideHUD()
{
    if (m_HUD)
        m_HUD->hide(true);
    // Dropped so that a later reply or failure finds no HUD to hide.
    m_HUD = nullptr;
}

void LoginViewController::markFrames(ErrorFrame errorFrame)
{
    // Both frames are set each time, so marking one frame clears the other.
    AccountForm::setFrameError(accountFrameView(), errorFrame == ErrorFrame::Account);
    AccountForm::setFrameError(passwordFrameView(), errorFrame == ErrorFrame::Password);
}

void LoginViewController::loginAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    if (m_state != State::Idle)
        return;
    // Editing ends first, so the keyboard is down while the HUD shows.
    kit::endEditing(view());
    const QString account = m_accountTextField->text();
    const QString password = m_passwordTextField->text();
    // The account is checked before the password, so with both empty only the account banner
    // shows.
    if (account.isEmpty()) {
        showBanner(u"账号不能为空"_s);
        return;
    }
    if (password.isEmpty()) {
        showBanner(u"密码不能为空"_s);
        return;
    }
    // Sending is set before the request goes out, so a press or return in the meantime cannot
    // start a second one.
    m_state = State::Sending;
    m_HUD = kit::ProgressHUD::show(view(), u"加载中"_s, true);
    // The handle is kept so the destructor and goBackNav can cancel the request.
    m_login = UserInfo::sharedInfo().loginRequestWithAccount(
        account, password, kit::guard(this, [this](const QVariant &reply) { handleReply(reply); }),
        kit::guard(this, [this](const kit::http::Error &error) { handleFailure(error); }));
}

void LoginViewController::handleReply(const QVariant &reply)
{
    // The HUD is hidden before the state check, so a reply arriving after a back still removes it.
    hideHUD();
    // A reply after a back, or any reply once the screen is closing, is dropped.
    if (m_state != State::Sending)
        return;
    const ReplyOutcome outcome = replyOutcome(reply);
    if (!outcome.success) {
        m_state = State::Idle;
        showBanner(outcome.banner);
        if (outcome.errorFrame != ErrorFrame::None)
            markFrames(outcome.errorFrame);
        return;
    }
    // Closing is set at once, so no action can run before the queued close.
    m_state = State::Closing;
    kit::UserDefaults::standard().removeObjectForKey(FirstLoginGrant::secondKey);
    requestTheFirst();
    // The close is queued behind the frame reset, both after this reply has been handled.
    kit::mainAsync(this, [this] { markFrames(ErrorFrame::None); });
    kit::mainAsync(this, [this] { closeAndContinue(true); });
}

void LoginViewController::handleFailure(const kit::http::Error &error)
{
    hideHUD();
    if (m_state != State::Sending)
        return;
    m_state = State::Idle;
    showBanner(KXCommon::errorBannerTitle(error.code, error.description));
}

void LoginViewController::requestTheFirst()
{
    FirstLoginGrant::shared().requestIfNeeded(this);
}

void LoginViewController::closeAndContinue(bool dismissWhenPushed)
{
    // Closed makes the next viewWillAppear reset the fields.
    m_state = State::Closed;
    // A copy: the handler may outlive this screen, which the dismissal lets go.
    const Handler success = m_successHandler;
    const bool presented = presentingViewController() != nullptr;
    // When not pushed, a presented screen gives the handler to the dismissal to run; otherwise the
    // handler runs at once.
    if (!m_isPushFromPreviousController) {
        if (presented)
            dismissViewController(true, success);
        else if (success)
            success();
        return;
    }
    // When pushed, only a native login (true) dismisses a presentation, and the handler runs
    // without waiting for the dismissal.
    if (dismissWhenPushed && presented)
        dismissViewController(true);
    if (success)
        success();
}

void LoginViewController::goBackNav(kit::Button *sender)
{
    Q_UNUSED(sender)
    if (m_state == State::Closing || m_state == State::Closed)
        return;
    // A login still on its way is dropped: leaving by back never logs in.
    m_login.cancel();
    hideHUD();
    // Closed is set before the handler runs, so the next appearance resets the fields.
    m_state = State::Closed;
    const Handler back = m_backHandler;
    if (presentingViewController())
        dismissViewController(true);
    if (back)
        back();
}

void LoginViewController::registerAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    kit::NavigationController *nav = navigationController();
    if (!nav || m_state != State::Idle)
        return;
    auto *screen = kit::Storyboard::main().instantiateAs<RegisterViewController>(scenes::RegisterViewController);
    screen->setSuccessHandler(kit::guard(this, [this](const QString &email, const QString &password) {
        // The hop lets the register screen finish its handler before the login starts, and the
        // check stops the login if the account field is gone.
        kit::mainAsync(this, [this, email, password] {
            if (!m_accountTextField)
                return;
            m_accountTextField->setText(email);
            m_passwordTextField->setText(password);
            loginAction();
        });
    }));
    nav->pushViewController(screen, true);
    // On system version 7.0 and above the status bar is shown again for the pushed screen.
    if (kit::DeviceProfile::current().systemVersion >= 7.0)
        if (kit::Window *window = kit::Window::keyWindow())
            window->setStatusBarHidden(false);
}

void LoginViewController::qqLoginAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    kit::NavigationController *nav = navigationController();
    if (!nav || m_state != State::Idle)
        return;
    const QString mobileHost = kit::Settings::instance().host(kit::Settings::HostRole::Mobile);
    kit::ViewController *page = AccountForm::makeWebPage(qqLoginURL(mobileHost), u"QQ登录"_s);
    // Only a QQLoginPage is given the success handler; any other page is pushed without one.
    if (auto *qqPage = dynamic_cast<QQLoginPage *>(page)) {
        qqPage->setQqLoginSuccessHandler(kit::guard(this, [this] { webLoginSucceeded(); }));
    }
    nav->pushViewController(page, true);
}

void LoginViewController::webLoginSucceeded()
{
    if (m_state != State::Idle)
        return;
    UserInfo &info = UserInfo::sharedInfo();
    // Cookies are updated first, because bid is checked straight after.
    info.updateUserCookies();
    // The page's word alone signs nobody in: the session cookies must name a user.
    if (kit::intValue(info.bid()) < 1) {
        qCWarning(lcLogin) << "QQ login reported without a session; still signed out";
        return;
    }
    // Sign-in is recorded and counts are loaded here; the grant is not requested on this path.
    info.setDidLogin(true);
    info.loadCountsDataWithSuccess();
    m_state = State::Closing;
    // false: a presented login is not dismissed when the screen was pushed.
    kit::mainAsync(this, [this] { closeAndContinue(false); });
}

void LoginViewController::forgetPasswordAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    kit::NavigationController *nav = navigationController();
    if (!nav || m_state != State::Idle)
        return;
    const QString mainHost = kit::Settings::instance().host(kit::Settings::HostRole::MainWeb);
    nav->pushViewController(AccountForm::makeWebPage(forgetPasswordURL(mainHost), u"找回密码"_s), true);
}
