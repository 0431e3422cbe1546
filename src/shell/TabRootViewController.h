#pragma once

#include "shell/Scenes.h"
#include "shell/UserNavViewController.h"

#include <QString>

// The base of the tab roots (home, table and hero screens): the values the tab shell hands them,
// and what the three have in common around their lists: the bar (drawer button, logo, coin,
// history on the phone, search), its buttons, and the drawer's left side, installed while the tab
// shows and taken away when it goes.
// The tab shell opens them with TabRootArguments; a screen that reloads when its address changes
// listens to urlStringChanged.
class TabRootViewController : public UserNavViewController {
    Q_OBJECT
public:
    // How a tab selection rewrites the list address of the screen on top of the tab: as the home
    // screens' (from the first entry's), as the table screens' (from the tapped entry's), or not.
    enum class SelectionRewrite { None, Home, Table };

    explicit TabRootViewController(QObject *parent = nullptr);

    void setArguments(const TabRootArguments &arguments);
    virtual SelectionRewrite selectionRewrite() const { return SelectionRewrite::None; }

    // The list address, a prefix ending in "_page-" (the tab shell rewrites it on every selection).
    QString urlString() const { return m_urlString; }
    void setUrlString(const QString &urlString);
    // The table tabs' kind of rows: 2 users, 3 specials, 4 live; anything else an empty list.
    int cellType() const { return m_cellType; }
    void setCellType(int cellType) { m_cellType = cellType; }
    // The home tab's banner ad.
    bool isNeedAd() const { return m_isNeedAd; }
    void setIsNeedAd(bool isNeedAd) { m_isNeedAd = isNeedAd; }
    // From the push of the search screen until this screen shows again.
    bool isSearchPush() const { return m_isSearchPush; }

    // The drawer button: the tab shell's drawer screen as the left side, toggled open or shut.
    void goBackNav(kit::Button *sender) override;
    // 1048 the offer-wall hub (behind the login gate), 1049 the watch history, 1050 the search.
    // Each push hides the floating get-coins view, and the screen pushed at once hides the tab bar.
    void toPushNav(kit::Button *sender) override;

Q_SIGNALS:
    void urlStringChanged(const QString &urlString);

protected:
    // The tab roots' bar; subclasses call it from viewDidLoad.
    void setUpTabRootBar();
    void installDrawer();
    void removeDrawer();

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    QString m_urlString;
    int m_cellType = 0;
    bool m_isNeedAd = false;
    bool m_isSearchPush = false;
};
