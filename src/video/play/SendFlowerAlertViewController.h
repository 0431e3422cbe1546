#pragma once

#include "kit/controls/Button.h"
#include "kit/screens/ViewController.h"
#include "kit/text/AttributedLabel.h"
#include "kit/text/AttributedString.h"

#include <QPointer>

#include <array>
#include <functional>

// The panel in which the signed-in user picks how many of their flowers to send (scene
// "SendFlowerAlertViewController" of "Main_iPhone"). The host lays the view over its screen at
// full size and calls showAlertView(); the panel slides up from the bottom, and slides away and
// takes its view out of its superview on confirm, cancel or a tap beside it (taps while it leaves
// do nothing). confirmHandler gets the chosen count before the panel leaves.
class SendFlowerAlertViewController : public kit::ViewController {
    Q_OBJECT
public:
    static constexpr double kSlideDuration = 0.25;
    static constexpr double kPanelHeight = 210;

    // Titles and whether each of the four numbered buttons can be chosen, for a count of flowers.
    struct Choices {
        std::array<int, 4> counts{};
        std::array<bool, 4> enabled{};
    };
    static Choices choicesFor(int flowers);
    // "你拥有 n 朵鲜花", the number in the count colour (222, 117, 24), all in the 18-point system font.
    static kit::AttributedString flowerCountText(int flowers);

    explicit SendFlowerAlertViewController(QObject *parent = nullptr);

    std::function<void(int count)> confirmHandler;

    void showAlertView();
    void dismissAlertView();

    void selectFlowerButtonAction(kit::Button *sender);
    void confirmButtonAction(kit::Button *sender);
    void cancelButtonAction(kit::Button *sender);
    void backgroundTapAction(kit::Button *sender);

    // Outlets (null until the view has loaded).
    kit::View *alertView() const { return m_alertView; }
    kit::View *sendFlowerAlertView() const { return m_sendFlowerAlertView; }
    kit::AttributedLabel *flowerCountLabel() const { return m_flowerCountLabel; }
    // 1 to 5; the fifth is all the user's flowers.
    kit::Button *flowerButton(int number) const;
    kit::Button *confirmButton() const { return m_confirmButton; }
    kit::Button *cancelButton() const { return m_cancelButton; }
    kit::Button *backgroundTapButton() const { return m_backgroundTapButton; }
    kit::Button *lastButton() const { return m_lastButton; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    static int userFlowers();
    void markSelected(kit::Button *button, bool selected);

    QPointer<kit::View> m_alertView;
    QPointer<kit::View> m_sendFlowerAlertView;
    QPointer<kit::AttributedLabel> m_flowerCountLabel;
    std::array<QPointer<kit::Button>, 5> m_flowerButtons;
    QPointer<kit::Button> m_confirmButton;
    QPointer<kit::Button> m_cancelButton;
    QPointer<kit::Button> m_backgroundTapButton;
    QPointer<kit::Button> m_lastButton;
    bool m_leaving = false;
};
