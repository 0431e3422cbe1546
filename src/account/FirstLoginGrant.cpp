/*
 * Sends the first-login points grant, with only one run of attempts at a time. The request and
 * retry timer are held by the service, not by the screen. requestIfNeeded marks the grant active
 * and hops to send on the main thread. A reply stores grantedKey. A transport failure goes to
 * failed, which shows a banner on the login screen if it is still visible and schedules send again
 * until kMaxAttempts is reached.
 */
#include "account/FirstLoginGrant.h"

#include "common/KXCommon.h"
#include "config/Share.h"
#include "kit/core/Context.h"
#include "kit/core/Guard.h"
#include "kit/core/Value.h"
#include "kit/overlays/Banner.h"
#include "kit/screens/ViewController.h"
#include "kit/store/UserDefaults.h"
#include "net/KXADSupport.h"
#include "net/PointsAPI.h"
#include "net/SiteClient.h"
#include "net/SiteReply.h"
#include "user/UserInfo.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcFirstLogin, "kavel.account.firstlogin")

using namespace Qt::StringLiterals;

const QString FirstLoginGrant::grantedKey = u"change_jifen_for_newApp_1"_s;
const QString FirstLoginGrant::secondKey = u"change_jifen_for_newApp_2"_s;

FirstLoginGrant &FirstLoginGrant::shared()
{
    return kit::Context::current().service<FirstLoginGrant>();
}

FirstLoginGrant::~FirstLoginGrant()
{
    // Both handles are cancelled so that no reply or timer callback reaches a destroyed service.
    m_request.cancel();
    m_retry.cancel();
}

double FirstLoginGrant::retryDelay(int failures)
{
    // Failures 1, 2 and 3 give 2 s, 4 s and 8 s; the clamp keeps the shift between 0 and
    // kMaxAttempts.
    return 2.0 * double(1 << std::clamp(failures - 1, 0, kMaxAttempts));
}

void FirstLoginGrant::requestIfNeeded(kit::ViewController *screen)
{
    if (m_active || kit::UserDefaults::standard().boolForKey(grantedKey))
        return;
    // Set before the hop, so a second call made during the hop returns at the first check.
    m_active = true;
    // Each new run starts its failure count, and so its pauses, from the beginning.
    m_failures = 0;
    m_screen = screen;
    // Started from a worker, as the login's counts request is; the request goes out on the main thread.
    kit::globalAsync([sendNow = kit::guard(this, [this] { send(); })] { kit::mainAsync(sendNow); });
}

void FirstLoginGrant::send()
{
    const QString udid = KXADSupport::shareADSupport().udid();
    const QString bid = UserInfo::sharedInfo().bid();
    const QString edition = Share::sharedShare().appID_new();
    if (udid.isEmpty() || kit::intValue(bid) < 1 || edition.isEmpty()) {
        qCInfo(lcFirstLogin) << "first-login grant: no device, user or edition yet; asked again at the next login";
        // Cleared so that the next login's call can start a new run.
        m_active = false;
        return;
    }
    // The shared GET's request, but owned here: the login screen closes long before a retry.
    m_request = SiteClient::send(
        this, SiteClient::jsonGet(PointsAPI::buChangURL(udid, bid, edition), kTimeout),
        [this](const kit::http::Response &response) {
            m_active = false;
            qCInfo(lcFirstLogin).noquote() << "first-login grant answered with code"
                                           << SiteReply(response.value).codeText();
            auto &defaults = kit::UserDefaults::standard();
            defaults.setBool(true, grantedKey);
            defaults.synchronize();
        },
        [this](const kit::http::Response &, const kit::http::Error &error) { failed(error); });
}

void FirstLoginGrant::failed(const kit::http::Error &error)
{
    ++m_failures;
    // m_screen is a QPointer, so a destroyed screen reads as null and gets no banner.
    if (m_screen && m_screen->isOnScreen())
        kit::Banner::show(m_screen->view(), kit::Banner::Type::Error,
                          KXCommon::errorBannerTitle(error.code, error.description));
    // With kMaxAttempts at 4, the fourth failure stops here, so one run sends at most four times.
    if (m_failures >= kMaxAttempts) {
        qCInfo(lcFirstLogin) << "first-login grant: gave up after" << m_failures << "attempts";
        m_active = false;
        return;
    }
    // The timer is tied to this object, and its handle is kept so the destructor can cancel it.
    m_retry = kit::after(this, retryDelay(m_failures), [this] { send(); });
}
