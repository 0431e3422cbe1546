/*
 * Drives the register screen: it builds the three-field form and the agreement line, checks each
 * field as its editing ends, and sends the signup. Leaving the e-mail field queues a site check
 * whose verdict is kept in m_verifyEmailResult. registerAction runs the local checks plus that
 * kept verdict, and only then does signup() send the password's MD5 with the nickname and the key.
 * A successful reply shows a banner and, after kPopDelay, popAndContinue returns to the screen
 * below and passes the e-mail and password to the success handler.
 */
#include "account/RegisterViewController.h"

#include "account/AccountForm.h"
#include "common/KXCommon.h"
#include "kit/controls/Button.h"
#include "kit/core/Clock.h"
#include "kit/core/Guard.h"
#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "kit/overlays/Banner.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/screens/NavigationController.h"
#include "kit/services/Analytics.h"
#include "kit/text/Keyboard.h"
#include "kit/text/Label.h"
#include "kit/text/TextField.h"
#include "kit/view/Fonts.h"
#include "kit/view/TextMetrics.h"
#include "net/MD5Hash.h"
#include "net/SiteClient.h"
#include "net/SiteReply.h"
#include "user/UserInfo.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

const QString RegisterViewController::analyticsPageName = u"原生注册界面"_s;

namespace {

// Reply codes: 1 and -2 come from the verifyEmail action, 6002 from the signup action.
constexpr int kEmailAccepted = 1;
constexpr int kEmailTaken = -2;
constexpr int kSignupEmailExists = 6002;

QString compactJSON(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Gives mainWebHost + "/api/mobile.php?action=" + action + "&metadata=" + the encoded compact
// JSON. For action "verifyEmail" that is host/api/mobile.php?action=verifyEmail&metadata=… with
// the three keys inside the one value.
QString mobileAPI(const QString &mainWebHost, const QString &action, const QJsonObject &metadata)
{
    return mainWebHost + u"/api/mobile.php?action="_s + action + u"&metadata="_s
           + kit::http::encodeFull(compactJSON(metadata));
}

// The shared wording of a failed request, with the screen's own text for any other failure.
QString transportFailureText(int errorCode, const QString &otherwise)
{
    return KXCommon::errorBannerTitle(errorCode, otherwise);
}

} // namespace

RegisterViewController::RegisterViewController(QObject *parent) : UserNavViewController(parent) {}

RegisterViewController::~RegisterViewController()
{
    // Each pending callback captures this, so the two requests and the delayed pop are cancelled
    // before the screen goes away.
    m_verifyRequest.cancel();
    m_signupRequest.cancel();
    m_pop.cancel();
    // The HUD sits on the wrapper, which may outlive this screen.
    if (m_HUD)
        m_HUD->hide(false);
}

QString RegisterViewController::passwordProblem(const QString &password)
{
    // A null string means "no problem", and every caller tests isNull, so a pass must return {}
    // and not an empty literal. The emptiness check comes first, so an empty password gets its own
    // text rather than the length one.
    if (password.isEmpty())
        return u"密码不能为空"_s;
    if (password.size() < kMinPasswordLength)
        return u"密码至少为6位"_s;
    return {};
}

QString RegisterViewController::nickNameProblem(const QString &nickName)
{
    if (nickName.isEmpty())
        return u"昵称不能为空"_s;
    // Nine characters are refused and eight pass; an empty nickname is caught before the length
    // check.
    if (nickName.size() > kMaxNickNameLength)
        return u"昵称长度不能超过8个字符"_s;
    return {};
}

QString RegisterViewController::registerProblem(const QString &email, const QString &password,
                                                const QString &nickName, const QString &verifyEmailResult)
{
    // Checks run in a fixed order and only the first failure is reported. The stored e-mail
    // verdict comes last, and it is null when the site raised no objection, so a null return means
    // the signup may go ahead.
    if (email.isEmpty())
        return u"邮箱不能为空"_s;
    if (const QString problem = passwordProblem(password); !problem.isNull())
        return problem;
    if (const QString problem = nickNameProblem(nickName); !problem.isNull())
        return problem;
    return verifyEmailResult;
}

bool RegisterViewController::acceptsPasswordEdit(const QString &current, int removedLength, const QString &inserted)
{
    // Worked example: with 30 characters, replacing 2 with 4 gives 30 - 2 + 4 = 32 and is
    // accepted, while inserting 5 gives 33 and the whole edit is dropped.
    return current.size() - removedLength + inserted.size() <= kMaxPasswordLength;
}

QString RegisterViewController::verifyEmailText(std::optional<qint64> code)
{
    // An empty optional never equals 1 or -2, so a reply without a code falls through to the
    // format text.
    if (code == kEmailAccepted)
        return {};
    return code == kEmailTaken ? u"邮箱已经注册"_s : u"邮箱格式不正确"_s;
}

QString RegisterViewController::verifyEmailFailureText(int errorCode)
{
    return transportFailureText(errorCode, u"邮箱校验失败"_s);
}

QString RegisterViewController::signupFailureText(int errorCode)
{
    return transportFailureText(errorCode, u"注册请求失败"_s);
}

QString RegisterViewController::verifyEmailURL(const QString &mainWebHost, const QString &email, const QString &key)
{
    return mobileAPI(mainWebHost, u"verifyEmail"_s,
                     {{u"login"_s, email}, {u"type"_s, kAccountType}, {u"key"_s, key}});
}

kit::http::Request RegisterViewController::signupRequest(const QString &mainWebHost, const QString &email,
                                                         const QString &passwordMD5, const QString &nickName,
                                                         const QString &key)
{
    const QString url = mobileAPI(mainWebHost, u"signup"_s,
                                  {{u"login"_s, email},
                                   {u"password"_s, passwordMD5},
                                   {u"nickname"_s, nickName},
                                   {u"type"_s, kAccountType},
                                   {u"key"_s, key}});
    // A GET whose URL already holds the JSON metadata; the query map repeats the fields with the
    // type as text "10". Only text/html replies are accepted.
    auto request = kit::http::Request::get(url);
    request.query = {{u"login"_s, email},
                     {u"password"_s, passwordMD5},
                     {u"nickname"_s, nickName},
                     {u"type"_s, QString::number(kAccountType)},
                     {u"key"_s, key}};
    request.acceptableContentTypes = {u"text/html"_s};
    return request;
}

kit::View *RegisterViewController::frameView(int tag) const
{
    // Finds a frame by reading the tag of each field's parent. The result is null before the view
    // loads, or for a tag no frame carries.
    for (kit::TextField *field : {m_emailTextField.data(), m_passwdTextField.data(), m_nickNameTextField.data()})
        if (field && kit::tagOf(field->parentWidget()) == tag)
            return qobject_cast<kit::View *>(field->parentWidget());
    return nullptr;
}

void RegisterViewController::loadView()
{
    kit::View *root = AccountForm::makeRootView();

    // Fields are stacked at y 24, 80 and 136, and the button at 200. The return keys Next, Next,
    // Join match the focus chain in textFieldDidEndOnExitAction.
    m_emailTextField = AccountForm::addField(root, 24, emailFrameTag, u"login_email"_s, u"常用邮箱"_s);
    m_emailTextField->setKeyboardType(kit::TextField::KeyboardType::EmailAddress);
    m_emailTextField->setReturnKeyType(kit::TextField::ReturnKeyType::Next);
    m_passwdTextField =
        AccountForm::addField(root, 80, passwordFrameTag, u"login_password"_s, u"密码（6-32位）"_s);
    m_passwdTextField->setSecureTextEntry(true);
    m_passwdTextField->setReturnKeyType(kit::TextField::ReturnKeyType::Next);
    m_nickNameTextField =
        AccountForm::addField(root, 136, nickNameFrameTag, u"login_nickname"_s, u"昵称（最多8个字）"_s);
    m_nickNameTextField->setReturnKeyType(kit::TextField::ReturnKeyType::Join);

    m_registerButton = AccountForm::addFilledButton(root, 200, u"注 册"_s, AccountForm::accentColor());

    // "By registering you agree to" and the agreement link, centred as one line.
    const QString lead = u"注册即表示同意"_s;
    const QString link = u"《Kavel原创服务协议》"_s;
    const QFont font = kit::systemFont(13);
    // Both widths are rounded up, and the link gets 4 extra, so neither label clips its text.
    // Example: a lead of 90, a link of 130 and a centre at 160 give left = 160 - 110 = 50, which
    // puts the link at x 140.
    const double leadWidth = std::ceil(kit::textWidth(lead, font));
    const double linkWidth = std::ceil(kit::textWidth(link, font)) + 4;
    const QRectF line = AccountForm::columnFrame(root, 256, 24);
    const double left = line.center().x() - (leadWidth + linkWidth) / 2;
    auto *leadLabel = new kit::Label(QRectF(left, line.y(), leadWidth, line.height()), root);
    leadLabel->setText(lead);
    leadLabel->setFont(font);
    leadLabel->setTextColor(QColor(0x99, 0x99, 0x99));
    // The flexible side margins keep the lead label at the same offset from centre when the root's
    // width changes.
    kit::setAutoresizingMask(leadLabel, kit::FlexibleLeftMargin | kit::FlexibleRightMargin);
    m_protocolButton = AccountForm::makeTextButton(QRectF(left + leadWidth, line.y(), linkWidth, line.height()), link,
                                                   AccountForm::accentColor(), 13);
    root->addSubview(m_protocolButton);

    setView(root);
}

void RegisterViewController::viewDidLoad()
{
    UserNavViewController::viewDidLoad();
    setNavLeftModel(0);
    for (kit::TextField *field : {m_emailTextField.data(), m_passwdTextField.data(), m_nickNameTextField.data()}) {
        connect(field, &kit::TextInput::editingDidBegin, this, [this, field] { didBeginEditing(field); });
        connect(field, &kit::TextInput::editingDidEnd, this, [this, field] { didEndEditing(field); });
        connect(field, &kit::TextField::returnPressed, this, [this, field] { textFieldDidEndOnExitAction(field); });
    }
    // The position argument is ignored, since only the resulting length matters.
    m_passwdTextField->setShouldChange([](const QString &current, int, int removedLength, const QString &inserted) {
        return acceptsPasswordEdit(current, removedLength, inserted);
    });
    m_registerButton->addTarget(this, &RegisterViewController::registerAction);
    m_protocolButton->addTarget(this, &RegisterViewController::openRegisterProtocalAction);
    // The keyboard opens on the e-mail field as soon as the view has loaded.
    m_emailTextField->becomeFirstResponder();
}

void RegisterViewController::viewWillAppear(bool animated)
{
    UserNavViewController::viewWillAppear(animated);
    setNavTitle(u"Kavel注册"_s);
    kit::Analytics::beginPage(analyticsPageName);
}

void RegisterViewController::viewWillDisappear(bool animated)
{
    UserNavViewController::viewWillDisappear(animated);
    // Hides the title and ends the analytics page that viewWillAppear began, so every page visit
    // is counted once.
    isNavTitleHidden(true);
    kit::Analytics::endPage(analyticsPageName);
}

void RegisterViewController::showBanner(const QString &title, bool success)
{
    kit::Banner::show(view(), success ? kit::Banner::Type::Success : kit::Banner::Type::Error, title, {},
                      kBannerDuration);
}

void RegisterViewController::setFrameError(int tag, bool error)
{
    AccountForm::setFrameError(frameView(tag), error);
}

void RegisterViewController::textFieldDidEndOnExitAction(kit::TextField *sender)
{
    // Return moves the focus e-mail → password → nickname; return on the nickname submits the
    // form.
    if (sender == m_emailTextField) {
        m_passwdTextField->becomeFirstResponder();
    } else if (sender == m_passwdTextField) {
        m_nickNameTextField->becomeFirstResponder();
    } else if (sender == m_nickNameTextField) {
        // The return key gives the keyboard up; the nickname takes it back once that is done.
        kit::globalAsync([focus = kit::guard(this, [this] {
                              if (m_nickNameTextField)
                                  m_nickNameTextField->becomeFirstResponder();
                          })] { kit::mainAsync(focus); });
        registerAction();
    }
}

void RegisterViewController::didBeginEditing(kit::TextField *field)
{
    // Starting to edit a field clears the error mark on its frame, so a fresh attempt starts
    // unmarked.
    setFrameError(kit::tagOf(field->parentWidget()), false);
}

void RegisterViewController::didEndEditing(kit::TextField *field)
{
    // A field also ends editing when the screen leaves or the window closes: nothing to check then.
    if (!isOnScreen() || !view()->isVisible())
        return;
    // Only the e-mail check needs the site. It is queued through a worker and the main loop and
    // guarded, while the password and nickname are checked at once and locally.
    if (field == m_emailTextField) {
        const QString email = field->text();
        if (email.isEmpty())
            return;
        kit::globalAsync([verify = kit::guard(this, [this, email] { verifyEmail(email); })] { kit::mainAsync(verify); });
    } else if (field == m_passwdTextField) {
        if (const QString problem = passwordProblem(field->text()); !problem.isNull()) {
            showBanner(problem);
            setFrameError(passwordFrameTag, true);
        }
    } else if (field == m_nickNameTextField) {
        if (const QString problem = nickNameProblem(field->text()); !problem.isNull()) {
            showBanner(problem);
            setFrameError(nickNameFrameTag, true);
        }
    }
}

void RegisterViewController::verifyEmail(const QString &email)
{
    // The key mixes the address with the account type "10", the same recipe signup() uses.
    const QString key = UserInfo::sharedInfo().mixStrHashWithBid(email, QString::number(kAccountType));
    const QString url = verifyEmailURL(kit::Settings::instance().host(kit::Settings::HostRole::MainWeb), email, key);
    // Only the latest address's verdict counts.
    m_verifyRequest.cancel();
    m_verifyRequest = KXCommon::sharedCommon().requestGETInViewController(
        this, url,
        [this](const kit::http::Response &, const QVariant &json) {
            // The verdict is stored at once, and a pass stores null, which clears an earlier
            // objection. Only the banner and the frame mark wait for the main loop.
            m_verifyEmailResult = verifyEmailText(SiteReply(json).code());
            if (m_verifyEmailResult.isNull())
                return;
            kit::mainAsync(this, [this, text = m_verifyEmailResult] {
                showBanner(text);
                setFrameError(emailFrameTag, true);
            });
        },
        [this](const kit::http::Response &, const kit::http::Error &error) {
            showBanner(verifyEmailFailureText(error.code));
            // A failed check never blocks the signup.
            m_verifyEmailResult = QString();
        });
}

void RegisterViewController::registerAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    if (m_signupRequest.isActive() || m_pop.isActive())
        return;
    const QString problem = registerProblem(m_emailTextField->text(), m_passwdTextField->text(),
                                            m_nickNameTextField->text(), m_verifyEmailResult);
    if (!problem.isNull()) {
        showBanner(problem);
        return;
    }
    signup();
}

void RegisterViewController::signup()
{
    // The HUD goes on the navigation controller's view when there is one, so it also covers the
    // navigation bar.
    QWidget *host = navigationController() ? navigationController()->view() : view();
    m_HUD = kit::ProgressHUD::show(host, u"加载中"_s, true);
    const QString email = m_emailTextField->text();
    const QString key = UserInfo::sharedInfo().mixStrHashWithBid(email, QString::number(kAccountType));
    const auto request = signupRequest(kit::Settings::instance().host(kit::Settings::HostRole::MainWeb), email,
                                       MD5Hash(m_passwdTextField->text()), m_nickNameTextField->text(), key);
    m_signupRequest = SiteClient::send(
        this, request,
        [this](const kit::http::Response &response) {
            hideHUD();
            const SiteReply reply(response.value);
            // On success the banner stays for kPopDelay (1s) before the pop; m_pop also blocks any
            // new registerAction during that second.
            if (reply.ok()) {
                showBanner(u"注册成功"_s, true);
                m_pop = kit::after(this, kPopDelay, [this] { popAndContinue(); });
            } else if (reply.code() == kSignupEmailExists) {
                showBanner(u"邮箱已经存在"_s);
            } else {
                showBanner(reply.message());
            }
        },
        [this](const kit::http::Response &, const kit::http::Error &error) {
            hideHUD();
            showBanner(signupFailureText(error.code));
        });
}

void RegisterViewController::hideHUD()
{
    if (m_HUD)
        m_HUD->hide(true);
    // The pointer is cleared, so a second call and the destructor's hide both do nothing.
    m_HUD = nullptr;
}

void RegisterViewController::popAndContinue()
{
    // Only while this screen is still on its stack: a screen the user left in that second does nothing.
    kit::NavigationController *nav = navigationController();
    const QList<kit::ViewController *> stack = nav ? nav->viewControllers() : QList<kit::ViewController *>();
    const qsizetype index = stack.indexOf(this);
    // A result of -1 means the screen is not on the stack and 0 means it is the root; neither has
    // a screen below to return to.
    if (index <= 0)
        return;
    const QString email = m_emailTextField->text();
    const QString password = m_passwdTextField->text();
    // The e-mail, password and handler are copied before the pop, so the handler runs with these
    // copies and not through this screen's members.
    const SuccessHandler success = m_successHandler;
    // Anything pushed above this screen in that second goes with it.
    nav->popToViewController(stack.at(index - 1), true);
    if (success)
        success(email, password);
}

void RegisterViewController::goBackNav(kit::Button *sender)
{
    Q_UNUSED(sender)
    if (kit::NavigationController *nav = navigationController(); nav && nav->topViewController() == this)
        nav->popViewController(true);
}

void RegisterViewController::openRegisterProtocalAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    kit::NavigationController *nav = navigationController();
    // Without a navigation controller there is nowhere to push the agreement page, so the tap does
    // nothing.
    if (!nav)
        return;
    const QString mainHost = kit::Settings::instance().host(kit::Settings::HostRole::MainWeb);
    nav->pushViewController(AccountForm::makeWebPage(mainHost + u"/about/srv.html"_s, u"Kavel原创服务协议"_s), true);
}
