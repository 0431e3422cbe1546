#pragma once

#include "kit/controls/ImageView.h"
#include "kit/screens/NavigationController.h"

#include <QPointer>

// The navigation wrapper every tab and every presented screen of the app sits in: an opaque bar in
// the configured "titleColor", and a brand logo on the bar that base screens show and hide.
class CustomNavViewController : public kit::NavigationController {
    Q_OBJECT
public:
    static constexpr QRectF logoFrame() { return QRectF(50, 0, 177, 44); }

    explicit CustomNavViewController(QObject *parent = nullptr);
    explicit CustomNavViewController(kit::ViewController *root, QObject *parent = nullptr);

    // Null until the view has loaded.
    kit::ImageView *logoImageView() const { return m_logoImageView; }

    // Portrait only; the window never turns.
    bool shouldAutorotate() const { return false; }
    Qt::ScreenOrientations supportedInterfaceOrientations() const { return Qt::PortraitOrientation; }

protected:
    void viewDidLoad() override;

private:
    QPointer<kit::ImageView> m_logoImageView;
};
