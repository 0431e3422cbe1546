#pragma once

#include "shell/UserNavViewController.h"

#include <QString>

// The base of the tab roots (home, table and hero screens): the values the tab shell hands them.
// The shell sets them through their property names (see SceneProperties); a screen that reloads
// when its address changes listens to urlStringChanged.
class TabRootViewController : public UserNavViewController {
    Q_OBJECT
    Q_PROPERTY(QString urlString READ urlString WRITE setUrlString NOTIFY urlStringChanged)
    Q_PROPERTY(int cellType READ cellType WRITE setCellType)
    Q_PROPERTY(bool isNeedAd READ isNeedAd WRITE setIsNeedAd)
public:
    explicit TabRootViewController(QObject *parent = nullptr);

    // The list address, a prefix ending in "_page-" (the tab shell rewrites it on every selection).
    QString urlString() const { return m_urlString; }
    void setUrlString(const QString &urlString);
    // The table tabs' kind of rows: 2 users, 3 specials, 4 live; anything else an empty list.
    int cellType() const { return m_cellType; }
    void setCellType(int cellType) { m_cellType = cellType; }
    // The home tab's banner ad.
    bool isNeedAd() const { return m_isNeedAd; }
    void setIsNeedAd(bool isNeedAd) { m_isNeedAd = isNeedAd; }

Q_SIGNALS:
    void urlStringChanged(const QString &urlString);

private:
    QString m_urlString;
    int m_cellType = 0;
    bool m_isNeedAd = false;
};
