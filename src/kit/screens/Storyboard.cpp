/*
 * Keeps the scene registry in the current Context and builds screens from it. A registration goes
 * into a shared table or into a table for one storyboard name. make looks in the storyboard's own
 * table first and then in the shared one, checks that the argument type given matches the
 * registered one, and calls the type-erased factory. Storyboard objects are created on first
 * request and owned by the registry.
 */
#include "kit/screens/Storyboard.h"

#include "kit/core/Context.h"
#include "kit/core/DeviceProfile.h"
#include "kit/screens/ViewController.h"

#include <QHash>

#include <map>
#include <memory>

namespace kit {

namespace {

struct Registered {
    std::type_index arguments;
    std::function<ViewController *(const Storyboard &, const void *)> make;
};

// The scenes of the current context: the app registers them at launch, a test the ones it needs.
struct Registry {
    QHash<QString, Registered> shared;
    QHash<QString, QHash<QString, Registered>> perStoryboard;
    QString initial;
    std::map<QString, std::unique_ptr<Storyboard>> storyboards;
};

Registry &registry()
{
    // One registry per Context, so a test can register its own scenes apart from the app's.
    return Context::current().service<Registry>();
}

} // namespace

Storyboard &Storyboard::named(const QString &name)
{
    // operator[] inserts an empty slot on first use; the unique_ptr keeps the object at one
    // address, so the returned reference stays valid.
    auto &slot = registry().storyboards[name];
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

ViewController *Storyboard::make(const char *identifier, std::type_index arguments, const void *values) const
{
    const Registry &r = registry();
    const QString key = QString::fromLatin1(identifier);
    const Registered *found = nullptr;
    const auto own = r.perStoryboard.constFind(m_name);
    // A registration for this storyboard wins over a shared one of the same identifier.
    if (own != r.perStoryboard.cend() && own->contains(key))
        found = &*own->constFind(key);
    else if (r.shared.contains(key))
        found = &*r.shared.constFind(key);
    if (!found)
        qFatal("Storyboard: no scene \"%s\" in the storyboard \"%s\"", identifier, qPrintable(m_name));
    // Two declarations of one scene with different arguments: the screen would read the wrong type.
    if (found->arguments != arguments)
        qFatal("Storyboard: the scene \"%s\" in \"%s\" takes other arguments than its opener gives", identifier,
               qPrintable(m_name));
    ViewController *screen = found->make(*this, values);
    // A factory that returns null is fatal, so callers get a non-null screen.
    if (!screen)
        qFatal("Storyboard: the scene \"%s\" in \"%s\" made no screen", identifier, qPrintable(m_name));
    return screen;
}

void Storyboard::wrongClass(const char *identifier, const char *expected, ViewController *made) const
{
    qFatal("Storyboard: the scene \"%s\" in \"%s\" made a %s, not a %s", identifier, qPrintable(m_name),
           made->metaObject()->className(), expected);
}

ViewController *Storyboard::instantiateInitialViewController() const
{
    // One initial scene for every storyboard; it is resolved through this storyboard's tables like
    // any other scene.
    const QByteArray initial = registry().initial.toLatin1();
    if (initial.isEmpty())
        qFatal("Storyboard: \"%s\" has no initial scene", qPrintable(m_name));
    const NoArguments none;
    // The initial scene is opened with NoArguments, as setInitialScene only takes a Scene<>.
    return make(initial.constData(), typeid(NoArguments), &none);
}

QStringList Storyboard::sceneIdentifiers() const
{
    const Registry &r = registry();
    QStringList identifiers = r.shared.keys();
    // Own identifiers are appended only if not already shared, so each appears once before
    // sorting.
    for (const QString &own : r.perStoryboard.value(m_name).keys())
        if (!identifiers.contains(own))
            identifiers << own;
    identifiers.sort();
    return identifiers;
}

void Storyboard::add(const QString &storyboard, const char *identifier, std::type_index arguments, Erased factory)
{
    Registered registered{arguments, std::move(factory)};
    const QString key = QString::fromLatin1(identifier);
    // An empty name means shared; insert replaces an earlier registration of the same identifier.
    if (storyboard.isEmpty())
        registry().shared.insert(key, std::move(registered));
    else
        registry().perStoryboard[storyboard].insert(key, std::move(registered));
}

void Storyboard::setInitialScene(const Scene<> &scene)
{
    registry().initial = QString::fromLatin1(scene.identifier);
}

} // namespace kit
