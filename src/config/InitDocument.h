#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

// One element of "menu"."tab".
struct TabEntry {
    enum Type { Home = 1, Users = 2, Specials = 3, Live = 4, Hero = 7 };
    int type = 0;
    QString url;
    QString name;

    static TabEntry from(const QVariant &entry);
};

// One element of "menu"."chouti".
struct DrawerEntry {
    QString name;
    QString pic;
    QString url;

    static DrawerEntry from(const QVariant &entry);
};

// The init document: the shell's server-side configuration. A reply of any shape reads as far as
// it goes; missing parts come back empty.
class InitDocument {
public:
    explicit InitDocument(const QVariant &root = {}) : m_root(root) {}

    // The address to fetch: "initURL" of "AppConfig.plist" with its percent escapes removed. A value
    // that starts with "/" is a path on the static host of the settings. Empty when the escapes are
    // malformed, so the fetch fails and is retried like any failed fetch.
    static QString requestURL();

    QVariant root() const { return m_root; }
    QVariant menu() const;
    QVariantList drawerEntries() const; // "menu"."chouti"
    QVariantList tabEntries() const;    // "menu"."tab"
    // True when one of the entries that become tabs (the first five) is an object with a type, a
    // URL or a name: a document without one would leave an empty tab bar and no way on.
    bool hasUsableTab() const;
    QString jifenName() const;          // "config"."jifenName"; null when missing
    QVariant jifenSwitch() const;       // "config"."jifenSwitch"
    QVariant awapsAD() const;           // "unionad"."AwapsAD"

private:
    QVariant m_root;
};
