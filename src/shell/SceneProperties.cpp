/*
 * Reads and writes each scene value as a named Qt property on the screen object, so a declared
 * Q_PROPERTY setter runs and an undeclared name is stored as a dynamic property. Every setter
 * ignores a null screen, and every getter answers a null screen with an empty string, 0, false or
 * an empty URL. The getters read through the kit value converters or QVariant::toUrl.
 */
#include "shell/SceneProperties.h"

#include "kit/core/Value.h"

#include <QObject>
#include <QVariant>

void SceneProperties::setUrlString(QObject *screen, const QString &url)
{
    if (screen)
        screen->setProperty(urlStringName, url);
}

QString SceneProperties::urlString(const QObject *screen)
{
    return screen ? kit::stringValue(screen->property(urlStringName)) : QString();
}

void SceneProperties::setCellType(QObject *screen, int cellType)
{
    if (screen)
        screen->setProperty(cellTypeName, cellType);
}

int SceneProperties::cellType(const QObject *screen)
{
    return screen ? int(kit::intValue(screen->property(cellTypeName))) : 0;
}

void SceneProperties::setIsNeedAd(QObject *screen, bool isNeedAd)
{
    if (screen)
        screen->setProperty(isNeedAdName, isNeedAd);
}

bool SceneProperties::isNeedAd(const QObject *screen)
{
    // Short-circuits, so a null screen gives false without reading any property.
    return screen && kit::boolValue(screen->property(isNeedAdName));
}

void SceneProperties::setIsPresent(QObject *screen, bool isPresent)
{
    if (screen)
        screen->setProperty(isPresentName, isPresent);
}

bool SceneProperties::isPresent(const QObject *screen)
{
    return screen && kit::boolValue(screen->property(isPresentName));
}

void SceneProperties::setTitle(QObject *screen, const QString &title)
{
    if (screen)
        screen->setProperty(titleName, title);
}

QString SceneProperties::title(const QObject *screen)
{
    return screen ? kit::stringValue(screen->property(titleName)) : QString();
}

void SceneProperties::setContentURL(QObject *screen, const QUrl &url)
{
    if (screen)
        screen->setProperty(contentURLName, url);
}

QUrl SceneProperties::contentURL(const QObject *screen)
{
    // An unset property gives an empty QUrl.
    return screen ? screen->property(contentURLName).toUrl() : QUrl();
}

void SceneProperties::setCid(QObject *screen, const QString &cid)
{
    if (screen)
        screen->setProperty(cidName, cid);
}

QString SceneProperties::cid(const QObject *screen)
{
    return screen ? kit::stringValue(screen->property(cidName)) : QString();
}

void SceneProperties::setIsNeedSecondWebView(QObject *screen, bool need)
{
    if (screen)
        screen->setProperty(isNeedSecondWebViewName, need);
}

bool SceneProperties::isNeedSecondWebView(const QObject *screen)
{
    return screen && kit::boolValue(screen->property(isNeedSecondWebViewName));
}

void SceneProperties::setVideoID(QObject *screen, const QString &videoID)
{
    if (screen)
        screen->setProperty(videoIDName, videoID);
}

QString SceneProperties::videoID(const QObject *screen)
{
    return screen ? kit::stringValue(screen->property(videoIDName)) : QString();
}

bool SceneProperties::isScene(const QObject *screen, const QString &sceneName)
{
    // An empty name is refused first because objectName is empty on any unnamed object, so it
    // would otherwise match nearly every screen.
    if (!screen || sceneName.isEmpty())
        return false;
    // inherits walks the meta-object class chain, so a subclass of the scene's class matches too;
    // failing that, a screen whose objectName equals the scene name, the storyboard's placeholder,
    // counts.
    return screen->inherits(sceneName.toLatin1().constData()) || screen->objectName() == sceneName;
}
