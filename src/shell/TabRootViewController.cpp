#include "shell/TabRootViewController.h"

TabRootViewController::TabRootViewController(QObject *parent) : UserNavViewController(parent) {}

void TabRootViewController::setUrlString(const QString &urlString)
{
    if (urlString == m_urlString)
        return;
    m_urlString = urlString;
    Q_EMIT urlStringChanged(urlString);
}
