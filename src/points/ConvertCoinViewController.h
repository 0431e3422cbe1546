#pragma once

#include "kit/controls/Button.h"
#include "kit/core/NotificationCenter.h"
#include "kit/screens/ViewController.h"
#include "kit/text/AttributedLabel.h"

#include <QPointer>

// A panel with the "waps" wall SDK's own balance of the user and a convert button, scene
// "ConvertCoinViewController"; no screen of the app shows it. It keeps listening for the SDK's
// balance for as long as it lives, a memory warning included, so what it shows never goes stale.
class ConvertCoinViewController : public kit::ViewController {
    Q_OBJECT
public:
    explicit ConvertCoinViewController(QObject *parent = nullptr);

    // The outlets; asking for one loads the view.
    kit::AttributedLabel *coinsCountLabel();
    kit::Button *convertCoinButton();
    int pointsValue() const { return m_pointsValue; }

    void onWapsGetPointsSuccess(const kit::Notification &notification);
    // "你目前拥有<n>个Kavel币", the number in a lighter colour.
    void setupCoins(int points);
    void converCoinButtonAction(kit::Button *sender);

protected:
    void viewDidLoad() override;

private:
    QPointer<kit::AttributedLabel> m_coinsCountLabel;
    QPointer<kit::Button> m_convertCoinButton;
    int m_pointsValue = 0;
    kit::ObserverToken m_pointsObserver;
};
