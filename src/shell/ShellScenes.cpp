#include "shell/ShellScenes.h"

#include "kit/view/Fonts.h"
#include "kit/text/Label.h"
#include "kit/screens/Storyboard.h"
#include "shell/ADLinkViewController.h"
#include "shell/CustomTabViewController.h"
#include "shell/GetKavelCoinViewController.h"
#include "shell/LeftViewController.h"
#include "shell/TabRootViewController.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Stands in for a tab root whose screen is not built yet: the tab roots' bar and drawer handling,
// and its scene name and list address in the middle.
class TabRootStandIn : public TabRootViewController {
public:
    explicit TabRootStandIn(const QString &sceneName)
    {
        setObjectName(sceneName);
        connect(this, &TabRootViewController::urlStringChanged, this, [this] { showAddress(); });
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
        setUpTabRootBar();
    }

private:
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
    kit::Storyboard::registerScene<LeftViewController>(u"LeftViewController"_s);
    kit::Storyboard::registerScene<ADLinkViewController>(LeftViewController::aboutScene);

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
