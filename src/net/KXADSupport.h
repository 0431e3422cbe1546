#pragma once

#include "kit/http/Client.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>

namespace kit {
class Context;
}

// The ad and offer-wall policy: the server's two switches, the coin button's update badge that
// comes back every few days, and the device id every offer wall and points request carries. A
// service of the current context, made as at a launch when first asked for.
class KXADSupport : public QObject {
    Q_OBJECT
public:
    static KXADSupport &shareADSupport();

    static const QString supportPopupADKey;        // "kavel.SupportPopupAD"
    static const QString lastShowUpdatingDateKey;  // "kavel.LastShowUpdatingDate"
    static const QString nextShowAfterDaysKey;     // "kavel.NextShowAfterDays"

    bool supportWallAD() const { return m_supportWallAD; }
    void setSupportWallAD(bool on) { m_supportWallAD = on; }
    bool supportPopupAD() const { return m_supportPopupAD; }
    void setSupportPopupAD(bool on) { m_supportPopupAD = on; }
    bool haveUpdatingWallAD() const { return m_haveUpdatingWallAD; }
    void setHaveUpdatingWallAD(bool on) { m_haveUpdatingWallAD = on; }
    int haveUpdatingCount() const { return m_haveUpdatingCount; }
    void setHaveUpdatingCount(int count) { m_haveUpdatingCount = count; }
    QString udid() const { return m_udid; }
    void setUdid(const QString &udid) { m_udid = udid; }

    // Fetches the init document again, by itself, and applies its switches; a failure changes
    // nothing and shows nothing.
    void requestForSupportADorNot();
    // True from the switch request's start until its reply or failure has been handled.
    bool isRequestingSwitches() const { return m_switchRequest.isActive(); }
    // The reply step of the switch request: both rules, then the defaults are saved.
    void applySwitches(const QVariant &initDocument);

    // "config"."jifenSwitch": "ios" 1 turns the walls on, unless "iversions" lists this version.
    static bool wallSwitch(const QVariant &jifenSwitch, const QString &appVersion);
    struct PopupSwitch {
        bool live = false;   // supportPopupAD for this run
        bool stored = false; // what "kavel.SupportPopupAD" keeps for the next launch
    };
    // "unionad"."AwapsAD".
    static PopupSwitch popupSwitch(const QVariant &awapsAD, const QString &appVersion);
    // Whole days from one time to another by the calendar (negative when to is earlier).
    static int wholeDays(const QDateTime &from, const QDateTime &to);
    // The badge comes back on the first launch at least "kavel.NextShowAfterDays" whole days after
    // the last time it was armed, and on the very first launch.
    static bool shouldRearm(const QDateTime &lastShown, const QVariant &nextShowAfterDays, const QDateTime &now);
    // A draw of kit::Random below modulo, drawn again while below minimum.
    static int drawAtLeast(quint32 modulo, quint32 minimum);

private:
    friend class kit::Context;
    KXADSupport();
    void calcShowUpdatingNextTime();

    bool m_supportWallAD = false;
    bool m_supportPopupAD = true;
    bool m_haveUpdatingWallAD = false;
    int m_haveUpdatingCount = 0;
    QString m_udid;
    kit::http::RequestHandle m_switchRequest;
};
