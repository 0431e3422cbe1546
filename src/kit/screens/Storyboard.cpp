#include "kit/screens/Storyboard.h"

#include "kit/core/DeviceProfile.h"
#include "kit/view/Fonts.h"
#include "kit/screens/ScreensLog.h"
#include "kit/screens/ViewController.h"

#include <QHash>
#include <QLabel>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace kit {

namespace {

struct Registry {
    QHash<QString, Storyboard::Factory> shared;
    QHash<QString, QHash<QString, Storyboard::Factory>> perStoryboard;
    QString initial;
};

Registry &registry()
{
    static Registry r;
    return r;
}

// Stands in for a scene nobody has built yet.
class PlaceholderViewController : public ViewController {
public:
    explicit PlaceholderViewController(const QString &name)
    {
        setTitle(name);
        setObjectName(name);
    }

    void viewDidLoad() override
    {
        auto *label = new QLabel(title(), view());
        label->setAlignment(Qt::AlignCenter);
        label->setFont(systemFont(17));
        label->setWordWrap(true);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        setFrame(label, view()->bounds());
        setAutoresizingMask(label, FlexibleWidth | FlexibleHeight);
    }
};

} // namespace

Storyboard &Storyboard::named(const QString &name)
{
    static std::map<QString, std::unique_ptr<Storyboard>> storyboards;
    auto &slot = storyboards[name];
    if (!slot)
        slot.reset(new Storyboard(name));
    return *slot;
}

Storyboard &Storyboard::main()
{
    return named(DeviceProfile::current().isTablet() ? QString::fromLatin1(kTablet) : QString::fromLatin1(kPhone));
}

bool Storyboard::isTablet() const
{
    return m_name == QLatin1String(kTablet);
}

bool Storyboard::hasScene(const QString &identifier) const
{
    const Registry &r = registry();
    return r.perStoryboard.value(m_name).contains(identifier) || r.shared.contains(identifier);
}

ViewController *Storyboard::instantiateViewControllerWithIdentifier(const QString &identifier) const
{
    const Registry &r = registry();
    Factory factory = r.perStoryboard.value(m_name).value(identifier);
    if (!factory)
        factory = r.shared.value(identifier);
    if (factory) {
        if (ViewController *controller = factory(*this))
            return controller;
        qCWarning(lcScreens).noquote() << "scene" << identifier << "made nothing in" << m_name;
    } else {
        qCDebug(lcScreens).noquote() << "placeholder for scene" << identifier << "in" << m_name;
    }
    return new PlaceholderViewController(identifier);
}

ViewController *Storyboard::instantiateInitialViewController() const
{
    return instantiateViewControllerWithIdentifier(registry().initial);
}

void Storyboard::registerScene(const QString &identifier, Factory factory)
{
    registry().shared.insert(identifier, std::move(factory));
}

void Storyboard::registerScene(const QString &storyboard, const QString &identifier, Factory factory)
{
    registry().perStoryboard[storyboard].insert(identifier, std::move(factory));
}

void Storyboard::setInitialScene(const QString &identifier)
{
    registry().initial = identifier;
}

void Storyboard::resetScenes()
{
    registry() = Registry();
}

} // namespace kit
