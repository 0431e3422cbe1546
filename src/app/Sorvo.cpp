/*
 * Checks the store for a newer version and offers the update. checkVersion() sends one lookup to
 * the store's lookup host and parses the body on a worker thread. handleLookupReply() then takes
 * the first result's version and compares it with the installed short version string. When the
 * store's version is plausible and newer, the skip settings in the user defaults decide whether
 * the dialog appears. alertFor() and alertView() share one button order per alert type, so an
 * index chosen in the dialog maps back to the action its title names.
 */
#include "app/Sorvo.h"

#include "kit/core/Bundle.h"
#include "kit/core/Clock.h"
#include "kit/core/Context.h"
#include "kit/core/Guard.h"
#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "kit/http/Client.h"
#include "kit/http/UrlEncoding.h"
#include "kit/services/SystemBrowser.h"
#include "kit/store/UserDefaults.h"
#include "kit/overlays/AlertView.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcSorvo, "kavel.app.sorvo")

const QString Sorvo::shouldSkipVersionKey = u"Sorvo Should Skip Version Boolean"_s;
const QString Sorvo::skippedVersionKey = u"Sorvo User Decided To Skip Version Update Boolean"_s;

namespace {

bool isDigit(QChar c)
{
    // Only ASCII digits count, so other Unicode digits break a run and are compared as plain
    // characters.
    return c >= u'0' && c <= u'9';
}

// The digit run starting at i, without leading zeros; i moves past it.
QStringView digitRun(const QString &text, qsizetype &i)
{
    const qsizetype start = i;
    while (i < text.size() && isDigit(text.at(i)))
        ++i;
    QStringView run = QStringView(text).mid(start, i - start);
    // Keeps at least one digit, so "00" becomes "0" and "007" becomes "7".
    while (run.size() > 1 && run.front() == u'0')
        run = run.mid(1);
    return run;
}

} // namespace

Sorvo &Sorvo::sharedInstance()
{
    return kit::Context::current().service<Sorvo>();
}

int Sorvo::compareVersions(const QString &a, const QString &b)
{
    qsizetype i = 0, j = 0;
    // Walks both strings together, comparing whole digit runs as numbers and every other character
    // by its code. For "1.9" against "1.10" the runs 1 and 1 match, the dots match, then "9" is
    // shorter than "10", so the result is -1.
    while (i < a.size() && j < b.size()) {
        if (isDigit(a.at(i)) && isDigit(b.at(j))) {
            const QStringView x = digitRun(a, i);
            const QStringView y = digitRun(b, j);
            // With leading zeros stripped, the longer run is the larger number. Equal lengths then
            // compare digit by digit, so "1.01" and "1.1" are equal.
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            if (const int c = x.compare(y); c != 0)
                return c < 0 ? -1 : 1;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j) ? -1 : 1;
        ++i;
        ++j;
    }
    // A longer string with an equal prefix is newer: "1.0" against "1" gives 1.
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

bool Sorvo::isPlausibleVersion(const QString &version)
{
    // Digit runs joined by single dots, at most 20 characters.
    if (version.isEmpty() || version.size() > 20)
        return false;
    bool afterDigit = false;
    for (const QChar c : version) {
        if (isDigit(c))
            afterDigit = true;
        else if (c == u'.' && afterDigit)
            afterDigit = false;
        else
            return false;
    }
    // A trailing dot fails here, as in "1.". A leading dot or a doubled dot fails in the loop.
    return afterDigit;
}

bool Sorvo::shouldShowAlert(bool skipChosen, bool force, const QString &recordedVersion,
                            const QString &storeVersion)
{
    // Skipping suppresses the dialog only for the version recorded. With the skip set and "2.1"
    // recorded, store "2.1" gives no dialog, while store "2.2" shows it again.
    return !(skipChosen && !force && recordedVersion == storeVersion);
}

QString Sorvo::localizedString(const QString &key)
{
    const QVariant table = kit::Bundle::mainBundle().plist(u"SorvoLocalizable"_s);
    const QString text = kit::stringValue(kit::valueAt(table, key));
    return text.isEmpty() ? key : text;
}

std::optional<SorvoAlert> Sorvo::alertFor(uint alertType, const QString &storeVersion, const QString &releaseNotes)
{
    // The title is the fixed prefix followed by the store's version, which has already passed
    // isPlausibleVersion().
    const QString title = u"发现新版本: v"_s + storeVersion;
    const QString update = localizedString(u"Update"_s);
    const QString nextTime = localizedString(u"Next time"_s);
    switch (alertType) {
    case 0:
        // The button order here must match the indices alertView() handles for the same type.
        return SorvoAlert{title, releaseNotes, {update}};
    case 1:
        return SorvoAlert{title, u"更新说明:\n"_s + releaseNotes, {nextTime, update}};
    case 2:
        return SorvoAlert{title, u"更新说明:\n"_s + releaseNotes,
                          {localizedString(u"Skip this version"_s), update, nextTime}};
    default:
        return std::nullopt;
    }
}

QString Sorvo::lookupURL() const
{
    QString url = kit::Settings::instance().host(kit::Settings::HostRole::StoreLookup) + u"/lookup?id="_s
        + kit::http::encodeFull(m_appID);
    // The country parameter goes out only when a code was set.
    if (!m_countryCode.isEmpty())
        url += u"&country="_s + kit::http::encodeFull(m_countryCode);
    return url;
}

void Sorvo::checkVersion()
{
    // The store's lookup, not the site: like any outside SDK it talks to the kit's client directly.
    auto request = kit::http::Request::get(lookupURL(), kit::http::ReplyKind::Raw);
    m_lookup = kit::http::Client::shared().send(request, this, [this](const kit::http::Response &response) {
        // An empty body ends the check here: no date is recorded and the handler is not told.
        if (response.data.isEmpty())
            return;
        // Only the parsing runs off the main thread.
        ++m_parsing;
        kit::globalAsync([body = response.data, handle = kit::guard(this, [this](const QVariant &parsed) {
                              --m_parsing;
                              handleLookupReply(parsed);
                          })] {
            // A body that does not parse becomes an invalid value, which yields no results and
            // tells the handler false.
            QVariant parsed = kit::parseJson(body).value_or(QVariant());
            kit::mainAsync([handle, parsed] { handle(parsed); });
        });
    });
}

void Sorvo::handleLookupReply(const QVariant &reply)
{
    // Recorded for every reply that reaches here, even one with no versions.
    m_lastVersionCheckPerformedOnDate = kit::Clock::instance().now();
    QStringList versions;
    QStringList notes;
    for (const QVariant &result : kit::listValue(kit::valueAt(reply, u"results"_s))) {
        const QVariant version = kit::valueAt(result, u"version"_s);
        if (!kit::isNull(version))
            versions << kit::stringValue(version);
        const QVariant note = kit::valueAt(result, u"releaseNotes"_s);
        if (!kit::isNull(note))
            notes << kit::stringValue(note);
    }
    // The notes are kept from the first result that has some. Without any, the previous notes
    // stay.
    if (!notes.isEmpty())
        m_releaseNotes = notes.first();
    if (versions.isEmpty()) {
        tellHandler(false);
        return;
    }
    const QString installed =
        kit::stringValue(kit::Bundle::mainBundle().infoValue(u"CFBundleShortVersionString"_s));
    if (isPlausibleVersion(versions.first()) && compareVersions(installed, versions.first()) < 0) {
        showAlertIfCurrentAppStoreVersionNotSkipped(versions.first());
        // The handler hears true whenever a newer version exists, even when the skip settings keep
        // the dialog hidden.
        tellHandler(true);
    } else {
        tellHandler(false);
    }
}

void Sorvo::tellHandler(bool updateOffered)
{
    if (m_checkVersionHandler)
        m_checkVersionHandler(updateOffered);
}

void Sorvo::showAlertIfCurrentAppStoreVersionNotSkipped(const QString &storeVersion)
{
    const auto &defaults = kit::UserDefaults::standard();
    if (shouldShowAlert(defaults.boolForKey(shouldSkipVersionKey), m_isForceShowUpdateAlert,
                        defaults.stringForKey(skippedVersionKey), storeVersion))
        showAlertWithAppStoreVersion(storeVersion);
}

void Sorvo::showAlertWithAppStoreVersion(const QString &storeVersion)
{
    // For the skippable type, the version shown is recorded before the dialog appears. A later tap
    // on skip then applies to exactly this version.
    if (m_alertType == 2) {
        auto &defaults = kit::UserDefaults::standard();
        defaults.setObject(storeVersion, skippedVersionKey);
        defaults.synchronize();
    }
    if (const auto alert = alertFor(m_alertType, storeVersion, m_releaseNotes))
        presentAlert(*alert);
    // The delegate is told even when alertFor() gives no dialog for an unknown type.
    if (m_delegate)
        m_delegate->sorvoDidShowUpdateDialog();
}

void Sorvo::alertView(int clickedButtonAtIndex)
{
    switch (m_alertType) {
    case 0:
        // The single button of type 0 can only mean update.
        launchAppStore();
        break;
    case 1:
        if (clickedButtonAtIndex == 1)
            launchAppStore();
        else if (m_delegate)
            m_delegate->sorvoUserDidCancel();
        break;
    case 2:
        // Index 0 is the skip button of type 2. Setting the flag makes shouldShowAlert() compare
        // against the version recorded when this dialog was shown.
        if (clickedButtonAtIndex == 0) {
            auto &defaults = kit::UserDefaults::standard();
            defaults.setBool(true, shouldSkipVersionKey);
            defaults.synchronize();
            if (m_delegate)
                m_delegate->sorvoUserDidSkipVersion();
        } else if (clickedButtonAtIndex == 1) {
            launchAppStore();
        } else if (clickedButtonAtIndex == 2 && m_delegate) {
            m_delegate->sorvoUserDidCancel();
        }
        break;
    default:
        break;
    }
}

void Sorvo::launchAppStore()
{
    const QString page = kit::Settings::instance().host(kit::Settings::HostRole::StoreWeb) + u"/app/id"_s
        + kit::http::encodeFull(m_appID);
    kit::SystemBrowser::openURL(QUrl(page));
    if (m_delegate)
        m_delegate->sorvoUserDidLaunchAppStore();
}

void Sorvo::presentAlert(const SorvoAlert &alert)
{
    // The first button becomes the alert's cancel button and the rest follow in order, so the
    // clicked index lines up with the buttons list.
    auto *view = new kit::AlertView(alert.title, alert.message, alert.buttons.value(0), alert.buttons.mid(1));
    view->setClickedHandler(this, [this](int index) { alertView(index); });
    view->show();
}
