#pragma once

#include <QString>
#include <QUrl>

class QObject;

// The values that openers hand to a screen made from a scene: a tab root's list address, cell type
// and banner-ad flag, a hub's presented flag, a web page's title, a movie's address and id. They
// travel as Qt properties of these names, so a screen that declares them (Q_PROPERTY(QString
// urlString READ urlString WRITE setUrlString)) gets its setter called, and a scene still served as
// a placeholder keeps them as dynamic properties.
class SceneProperties {
public:
    static constexpr const char *urlStringName = "urlString";
    static constexpr const char *cellTypeName = "cellType";
    static constexpr const char *isNeedAdName = "isNeedAd";
    static constexpr const char *isPresentName = "isPresent";
    static constexpr const char *titleName = "title";
    static constexpr const char *contentURLName = "contentURL";
    static constexpr const char *cidName = "cid";

    static void setUrlString(QObject *screen, const QString &url);
    static QString urlString(const QObject *screen);
    static void setCellType(QObject *screen, int cellType);
    static int cellType(const QObject *screen);
    static void setIsNeedAd(QObject *screen, bool isNeedAd);
    static bool isNeedAd(const QObject *screen);
    static void setIsPresent(QObject *screen, bool isPresent);
    static bool isPresent(const QObject *screen);
    // The title a web page shows on its bar.
    static void setTitle(QObject *screen, const QString &title);
    static QString title(const QObject *screen);
    // What the system movie-player screen ("MyPlayViewController") plays, and the id of that video.
    static void setContentURL(QObject *screen, const QUrl &url);
    static QUrl contentURL(const QObject *screen);
    static void setCid(QObject *screen, const QString &cid);
    static QString cid(const QObject *screen);

    // The in-app web page's second-page rule and the play screen's video.
    static constexpr const char *isNeedSecondWebViewName = "isNeedSecondWebView";
    static constexpr const char *videoIDName = "videoID";

    static void setIsNeedSecondWebView(QObject *screen, bool need);
    static bool isNeedSecondWebView(const QObject *screen);
    static void setVideoID(QObject *screen, const QString &videoID);
    static QString videoID(const QObject *screen);

    // Whether the screen is of the scene's class: the class itself (or a subclass), or the
    // storyboard's placeholder standing in for that scene.
    static bool isScene(const QObject *screen, const QString &sceneName);
};
