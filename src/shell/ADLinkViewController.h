#pragma once

#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "shell/UserNavViewController.h"

#include <QPointer>
#include <QString>

// The about page (scene "LinkViewController"): the about picture for the screen's size, and a
// button that opens the configured site link in the system browser.
class ADLinkViewController : public UserNavViewController {
    Q_OBJECT
public:
    explicit ADLinkViewController(QObject *parent = nullptr);

    // "copyright_4.0.png" on a 640 × 1136 pixel screen, else "copyright_3.5.png".
    static QString backgroundImageName(const QSizeF &screenPoints, double scale);
    // "copyrightURL" without its percent escapes; a path is one of the main web host's.
    static QString copyrightLink();
    // The about picture is a whole screen's, its texts in its lower part down to the copyright line
    // just above its bottom: it fills the page's width and stands on the page's bottom edge, so that
    // what the navigation bar takes from the page is the empty top of the picture.
    static QRectF backgroundFrame(const QSizeF &pageSize, const QSizeF &pictureSize);
    // The link button, above the picture's copyright line, three quarters of the picture wide.
    static QRectF titleButtonFrame(const QRectF &backgroundFrame, const QSizeF &pictureSize);

    kit::ImageView *bgImage() const { return m_bgImage; }
    kit::Button *titleButton() const { return m_titleButton; }

    // The title button: the link in the system browser.
    void GoKavel(kit::Button *sender);
    void goBackNav(kit::Button *sender) override;

protected:
    void viewDidLoad() override;

private:
    QPointer<kit::ImageView> m_bgImage;
    QPointer<kit::Button> m_titleButton;
};
