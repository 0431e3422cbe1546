#include "shell/ShellScenes.h"

#include "kit/core/DeviceProfile.h"
#include "kit/screens/DrawerController.h"
#include "kit/view/Fonts.h"
#include "kit/text/Label.h"
#include "kit/screens/Storyboard.h"
#include "shell/CustomTabViewController.h"
#include "shell/GetKavelCoinViewController.h"
#include "shell/TabRootViewController.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Stands in for a tab root whose screen is not built yet: the tab roots' bar (drawer button, logo,
// coin, history on the phone, search), the drawer installed while it shows, and its scene name and
// list address in the middle.
class TabRootStandIn : public TabRootViewController {
public:
    explicit TabRootStandIn(const QString &sceneName)
    {
        setObjectName(sceneName);
        connect(this, &TabRootViewController::urlStringChanged, this, [this] { showAddress(); });
    }

    void goBackNav(kit::Button *sender) override
    {
        Q_UNUSED(sender)
        installDrawer();
        if (kit::DrawerController *drawer = drawerController())
            drawer->toggleDrawerSide(kit::DrawerSide::Left, true);
    }

protected:
    void viewDidLoad() override
    {
        TabRootViewController::viewDidLoad();
        view()->setBackgroundColor(QColor(0xF2, 0xF2, 0xF2));
        m_text = new kit::Label(view()->bounds().adjusted(20, 0, -20, 0));
        m_text->setNumberOfLines(0);
        m_text->setTextAlignment(Qt::AlignHCenter);
        m_text->setTextColor(QColor(0x88, 0x88, 0x88));
        m_text->setFont(kit::systemFont(13));
        kit::setAutoresizingMask(m_text, kit::FlexibleWidth | kit::FlexibleHeight);
        view()->addSubview(m_text);
        showAddress();

        setNavLeftModel(1);
        isNavLeftleftImageLogoHidden(false);
        isNavRightkavelCoinButtonHidden(false);
        if (!kit::DeviceProfile::current().isTablet())
            setNavRightMoreModel(0);
        setNavRightLastButtonModel(3);
    }

    void viewWillAppear(bool animated) override
    {
        TabRootViewController::viewWillAppear(animated);
        installDrawer();
    }

private:
    void installDrawer()
    {
        CustomTabViewController *tabs = CustomTabViewController::fromScreen(this);
        kit::DrawerController *drawer = drawerController();
        if (tabs && drawer && tabs->leftViewController()
            && drawer->leftDrawerViewController() != tabs->leftViewController())
            drawer->setLeftDrawerViewController(tabs->leftViewController());
    }

    void showAddress()
    {
        if (m_text)
            m_text->setText(objectName() + u"\n\n"_s + urlString());
    }

    QPointer<kit::Label> m_text;
};

} // namespace

void registerShellScenes()
{
    kit::Storyboard::registerScene<CustomTabViewController>(u"CustomTabViewController"_s);
    kit::Storyboard::registerScene<GetKavelCoinViewController>(CustomTabViewController::getKavelCoinScene);

    const kit::Storyboard &phone = kit::Storyboard::named(QString::fromLatin1(kit::Storyboard::kPhone));
    const kit::Storyboard &tablet = kit::Storyboard::named(QString::fromLatin1(kit::Storyboard::kTablet));
    for (const QString &scene : {CustomTabViewController::homeScene, CustomTabViewController::tableScene,
                                 CustomTabViewController::heroScene}) {
        if (phone.hasScene(scene) || tablet.hasScene(scene))
            continue;
        kit::Storyboard::registerScene(scene, [scene](const kit::Storyboard &) -> kit::ViewController * {
            return new TabRootStandIn(scene);
        });
    }
}
