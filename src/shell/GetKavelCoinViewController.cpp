/*
 * Lays out the badge's parts in stacking order (bar, title, coin, button), each with a fixed frame
 * inside the 122 by 52 view, and opens the offer-wall hub when the button is tapped. The accessors
 * force the view to load, so callers always work on built parts. The action finds its tab shell
 * through the Qt parent that the shell set.
 */
#include "shell/GetKavelCoinViewController.h"

#include "kit/controls/Button.h"
#include "kit/core/Guard.h"
#include "kit/view/Fonts.h"
#include "kit/controls/ImageView.h"
#include "kit/screens/DrawerController.h"
#include "kit/screens/Storyboard.h"
#include "kit/text/Label.h"
#include "shell/CustomNavViewController.h"
#include "shell/CustomTabViewController.h"
#include "shell/LoginGate.h"
#include "shell/Scenes.h"

using namespace Qt::StringLiterals;

GetKavelCoinViewController::GetKavelCoinViewController(QObject *parent) : kit::ViewController(parent) {}

// Calling view() first runs viewDidLoad if it has not run yet, so the parts exist before the
// pointer is returned.
kit::ImageView *GetKavelCoinViewController::getKavelCoin_1()
{
    view();
    return m_getKavelCoin_1;
}

kit::ImageView *GetKavelCoinViewController::getKavelCoin_2()
{
    view();
    return m_getKavelCoin_2;
}

kit::Button *GetKavelCoinViewController::getKavelButton()
{
    view();
    return m_getKavelButton;
}

kit::Label *GetKavelCoinViewController::titleLabelContent()
{
    view();
    return m_titleLabelContent;
}

void GetKavelCoinViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    kit::View *root = view();
    root->setFrame(QRectF(QPointF(0, 0), viewSize()));
    root->setBackgroundColor(Qt::transparent);

    // From the bottom: the bar that grows out of the coin, the title on it, the coin, and the
    // button, which draws coin and bar in one picture once the animation is over.
    m_getKavelCoin_2 = new kit::ImageView(QRectF(26, 11, 95, 36));
    m_getKavelCoin_2->setImageNamed(u"get_coin_bar"_s);
    // The bar starts hidden at its full 95-point width; the tab shell narrows it to zero before it
    // shows it.
    m_getKavelCoin_2->setHidden(true);
    root->addSubview(m_getKavelCoin_2);

    m_titleLabelContent = new kit::Label(QRectF(48, 11, 68, 36));
    m_titleLabelContent->setFont(kit::font(u"Helvetica-Bold"_s, 16));
    m_titleLabelContent->setTextColor(Qt::white);
    m_titleLabelContent->setTextAlignment(Qt::AlignHCenter);
    m_titleLabelContent->setAdjustsFontSizeToFitWidth(true);
    root->addSubview(m_titleLabelContent);

    m_getKavelCoin_1 = new kit::ImageView(QRectF(2, 7, 44, 44));
    m_getKavelCoin_1->setImageNamed(u"get_coin_coin"_s);
    root->addSubview(m_getKavelCoin_1);

    // The button covers the whole view and stays hidden until the shell's animation ends.
    m_getKavelButton = new kit::Button(QRectF(QPointF(0, 0), viewSize()));
    m_getKavelButton->setImageNamed(u"get_coin_button"_s);
    m_getKavelButton->setAdjustsImageWhenHighlighted(true);
    m_getKavelButton->setHidden(true);
    root->addSubview(m_getKavelButton);
}

void GetKavelCoinViewController::getKavelButtonAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    auto *tabs = qobject_cast<CustomTabViewController *>(parent());
    // A tap does nothing unless the parent is a tab shell.
    if (!tabs)
        return;
    // The guard ties the callback to the shell, so a login that finishes after the shell is gone
    // presents nothing. The hub is presented from the shell's drawer container when there is one,
    // otherwise from the shell.
    auto openHub = kit::guard(tabs, [tabs] {
        kit::ViewController *hub =
            kit::Storyboard::main().instantiateViewController(scenes::JFQ_FourViewController, {.isPresent = true});
        auto *wrapper = new CustomNavViewController(hub);
        kit::ViewController *presenter = tabs->drawerController();
        (presenter ? presenter : tabs)->presentViewController(wrapper, true);
    });
    LoginGate::requireLogin(tabs, openHub);
}
