#pragma once

#include <QString>

namespace kit {
class Context;
}

// Values the init document and start-up hand to the rest of the app: a service of the current
// context.
class Share {
public:
    static Share &sharedShare();

    // The points unit's display name; null until the init document has arrived.
    QString jifenName() const { return m_jifenName; }
    void setJifenName(const QString &name) { m_jifenName = name; }
    // The game-edition id as text.
    QString appID_new() const { return m_appID_new; }
    void setAppID_new(const QString &id) { m_appID_new = id; }

private:
    friend class kit::Context;
    Share() = default;
    QString m_jifenName;
    QString m_appID_new;
};
