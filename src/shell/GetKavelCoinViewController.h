#pragma once

#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/text/Label.h"
#include "kit/screens/ViewController.h"

#include <QPointer>

// The floating earn-coins badge the tab shell puts over the tab bar. It lays out its parts and
// leads to the offer-wall hub; the tab shell animates the parts and points the button at
// getKavelButtonAction. At rest the coin shows, the bar and the button are hidden, and the title
// sits on the bar.
class GetKavelCoinViewController : public kit::ViewController {
    Q_OBJECT
public:
    static constexpr QSizeF viewSize() { return QSizeF(122, 52); }

    explicit GetKavelCoinViewController(QObject *parent = nullptr);

    // The outlets; asking for one loads the view.
    kit::ImageView *getKavelCoin_1();
    kit::ImageView *getKavelCoin_2();
    kit::Button *getKavelButton();
    kit::Label *titleLabelContent();

    // The button: the offer-wall hub, presented in a wrapper by the drawer container of the tab
    // shell that shows the badge, behind the login gate.
    void getKavelButtonAction(kit::Button *sender);

protected:
    void viewDidLoad() override;

private:
    QPointer<kit::ImageView> m_getKavelCoin_1;
    QPointer<kit::ImageView> m_getKavelCoin_2;
    QPointer<kit::Button> m_getKavelButton;
    QPointer<kit::Label> m_titleLabelContent;
};
