#pragma once

#include "kit/http/Client.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kit {
class Context;
}

// Told what the user did with the update dialog; every message is optional.
class SorvoDelegate : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void sorvoDidShowUpdateDialog() {}
    virtual void sorvoUserDidLaunchAppStore() {}
    virtual void sorvoUserDidSkipVersion() {}
    virtual void sorvoUserDidCancel() {}
};

// The update dialog's texts; buttons by index, the first is the cancel button.
struct SorvoAlert {
    QString title;
    QString message;
    QStringList buttons;
};

// The store version check: asks the store's lookup service for the newest published version and
// offers the update when it is newer than the installed one. A service of the current context.
class Sorvo : public QObject {
    Q_OBJECT
public:
    static Sorvo &sharedInstance();

    static const QString shouldSkipVersionKey;   // "Sorvo Should Skip Version Boolean"
    static const QString skippedVersionKey;      // "Sorvo User Decided To Skip Version Update Boolean"

    void setDelegate(SorvoDelegate *delegate) { m_delegate = delegate; }
    SorvoDelegate *delegate() const { return m_delegate; }
    void setAppID(const QString &appID) { m_appID = appID; }
    QString appID() const { return m_appID; }
    void setAlertType(uint type) { m_alertType = type; }
    uint alertType() const { return m_alertType; }
    void setCountryCode(const QString &code) { m_countryCode = code; }
    QString countryCode() const { return m_countryCode; }
    void setIsForceShowUpdateAlert(bool force) { m_isForceShowUpdateAlert = force; }
    bool isForceShowUpdateAlert() const { return m_isForceShowUpdateAlert; }
    void setCheckVersionHandler(std::function<void(bool)> handler) { m_checkVersionHandler = std::move(handler); }
    QDateTime lastVersionCheckPerformedOnDate() const { return m_lastVersionCheckPerformedOnDate; }
    QString releaseNotes() const { return m_releaseNotes; }

    // One lookup; the dialog when the store has a newer version that is not skipped.
    void checkVersion();
    // From checkVersion() until its answer has been handled or dropped.
    bool isCheckingVersion() const { return m_lookup.isActive() || m_parsing > 0; }
    // The main-queue part of a lookup answer: the parsed body (invalid when it did not parse).
    void handleLookupReply(const QVariant &reply);
    void showAlertIfCurrentAppStoreVersionNotSkipped(const QString &storeVersion);
    void showAlertWithAppStoreVersion(const QString &storeVersion);
    void alertView(int clickedButtonAtIndex);
    void launchAppStore();

    // The lookup address on the store lookup host.
    QString lookupURL() const;

    // Digit runs compare as numbers ("1.9" < "1.10"); -1, 0 or 1.
    static int compareVersions(const QString &a, const QString &b);
    // Digits in dot-separated runs, 20 characters at most ("1.10", "2.0.1"). The store's answer is
    // outside input: anything else is never offered, nor laid out in an alert.
    static bool isPlausibleVersion(const QString &version);
    // The dialog is due unless the user skipped, nothing forces it and this very version was the
    // one recorded.
    static bool shouldShowAlert(bool skipChosen, bool force, const QString &recordedVersion,
                                const QString &storeVersion);
    // Nothing for an alert type outside 0, 1 and 2.
    static std::optional<SorvoAlert> alertFor(uint alertType, const QString &storeVersion,
                                              const QString &releaseNotes);
    // A button title from the "SorvoLocalizable" table, the key itself when it has none.
    static QString localizedString(const QString &key);

private:
    friend class kit::Context;
    Sorvo() = default;
    void tellHandler(bool updateOffered);
    void presentAlert(const SorvoAlert &alert);

    QPointer<SorvoDelegate> m_delegate;
    QString m_appID;
    uint m_alertType = 1;
    QString m_countryCode;
    bool m_isForceShowUpdateAlert = false;
    std::function<void(bool)> m_checkVersionHandler;
    QDateTime m_lastVersionCheckPerformedOnDate;
    QString m_releaseNotes;
    kit::http::RequestHandle m_lookup;
    int m_parsing = 0;
};
