/*
 * The customer-service page reached from the mall's more menu: a white page with one multi-line
 * label of contact text under a navigation title. The back action hides the title and pops the
 * page.
 */
#include "mall/ConnectViewController.h"

#include "kit/screens/NavigationController.h"
#include "kit/view/Fonts.h"

using namespace Qt::StringLiterals;

ConnectViewController::ConnectViewController(QObject *parent) : UserNavViewController(parent) {}

kit::Label *ConnectViewController::contactLabel()
{
    // view() loads the view on first use, so viewDidLoad has made the label before it is returned.
    view();
    return m_contactLabel;
}

void ConnectViewController::viewDidLoad()
{
    UserNavViewController::viewDidLoad();
    setNavLeftModel(0);
    view()->setBackgroundColor(Qt::white);
    // The label sits 20 points in from each side: on a 320-wide view it is 280 wide.
    m_contactLabel = new kit::Label(QRectF(20, 20, view()->frame().width() - 40, 120), view());
    m_contactLabel->setFont(kit::systemFont(15));
    m_contactLabel->setTextColor(QColor(0x55, 0x55, 0x55));
    m_contactLabel->setNumberOfLines(0);
    m_contactLabel->setText(u"兑换遇到问题？请联系卡维尔客服。\n客服邮箱：service@kavel.test\n服务时间：每天 9:00 - 21:00"_s);
}

void ConnectViewController::viewWillAppear(bool animated)
{
    UserNavViewController::viewWillAppear(animated);
    setNavTitle(u"联系客服"_s);
}

void ConnectViewController::goBackNav(kit::Button *sender)
{
    Q_UNUSED(sender)
    isNavTitleHidden(true);
    if (kit::NavigationController *nav = navigationController())
        nav->popViewController(true);
}
