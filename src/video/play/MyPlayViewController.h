#pragma once

#include "kit/controls/Button.h"
#include "kit/core/Clock.h"
#include "kit/http/Client.h"
#include "kit/media/MoviePlayerViewController.h"
#include "shell/Scenes.h"

#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QVariant>

struct VideoApiConfig;

// The system movie player with a "举报" (report) button over the video that reports the video to
// the site. Openers hand it what to play and the video's id (MoviePlayerArguments).
class MyPlayViewController : public kit::media::MoviePlayerViewController {
    Q_OBJECT
public:
    static constexpr double kButtonWidth = 45;
    static constexpr double kButtonHeight = 40;
    static constexpr double kHideDelay = 2.0;
    static constexpr double kToastDuration = 1.0;

    explicit MyPlayViewController(QObject *parent = nullptr);

    void setArguments(const MoviePlayerArguments &arguments)
    {
        setContentURL(arguments.contentURL);
        m_cid = arguments.cid;
    }
    QString cid() const { return m_cid; }
    void setCid(const QString &cid) { m_cid = cid; }
    kit::Button *btn() const;

    // The main screen's size as the interface is turned now (width and height exchanged in
    // landscape).
    static QSizeF screenSize();

    // Pure rules.
    // Where the button goes in bounds, by the screen's width and the system's version.
    static QPointF buttonOrigin(const QSizeF &bounds, double screenWidth, double systemVersion);
    // The report address; empty for an empty id.
    static QString reportURL(const VideoApiConfig &config, const QString &cid);
    // "举报成功" for a reply object whose "code" is 1, "举报失败" for anything else.
    static QString reportMessage(const QVariant &reply);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void willRotateToInterfaceOrientation(Qt::ScreenOrientation orientation, double duration);

    void movieDidChange();
    void showMessage();

private:
    void placeButton();

    QString m_cid;
    QPointer<kit::Button> m_btn;
    kit::http::RequestHandle m_report;
};
