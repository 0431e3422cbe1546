#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <type_traits>
#include <typeindex>

namespace kit {

class ViewController;

// What a scene is opened with when its screen needs nothing from the opener.
struct NoArguments {};

// A scene of the storyboards: its identifier (the screen's class name) and the type of what its
// screen is opened with. Each scene is declared once, as a constant every opener sees, so that a
// misspelt scene or argument does not compile.
template <class Arguments = NoArguments>
struct Scene {
    const char *identifier;
};

// The scenes of the app's storyboards ("Main_iPhone" on a phone, "Main_iPad" on a tablet). A scene
// is a factory registered under the screen's class name; it builds the screen and its outlets in
// code. Asking for a scene nobody registered is a fault, and fatal.
//
// Register scenes from an explicit start-up function: a static initialiser in a static library is
// dropped by the linker when nothing else in its file is used.
class Storyboard {
public:
    template <class Arguments>
    using Factory = std::function<ViewController *(const Storyboard &storyboard, const Arguments &arguments)>;

    static constexpr const char *kPhone = "Main_iPhone";
    static constexpr const char *kTablet = "Main_iPad";

    // One shared storyboard per name.
    static Storyboard &named(const QString &name);
    // By the device profile's idiom.
    static Storyboard &main();

    QString name() const { return m_name; }
    bool isTablet() const;

    // A new screen of the scene, parentless (see ViewController on ownership), opened with the
    // arguments.
    template <class Arguments>
    ViewController *instantiateViewController(const Scene<Arguments> &scene,
                                              const Arguments &arguments = Arguments()) const
    {
        return make(scene.identifier, typeid(Arguments), &arguments);
    }
    // The same, for an opener that knows the screen's class; a scene of another class is fatal.
    template <class T, class Arguments>
    T *instantiateAs(const Scene<Arguments> &scene, const Arguments &arguments = Arguments()) const
    {
        ViewController *made = instantiateViewController(scene, arguments);
        T *screen = qobject_cast<T *>(made);
        if (!screen)
            wrongClass(scene.identifier, T::staticMetaObject.className(), made);
        return screen;
    }
    // The scene the storyboard starts with.
    ViewController *instantiateInitialViewController() const;
    // The identifiers of the scenes this storyboard serves, sorted.
    QStringList sceneIdentifiers() const;

    // T, made with its default constructor; a scene's arguments go to T's setArguments. For both
    // storyboards; a registration for one storyboard (below) wins over it.
    template <class T, class Arguments>
    static void registerScene(const Scene<Arguments> &scene)
    {
        registerFactory(QString(), scene, Factory<Arguments>(&makeScreen<T, Arguments>));
    }
    template <class T, class Arguments>
    static void registerScene(const QString &storyboard, const Scene<Arguments> &scene)
    {
        registerFactory(storyboard, scene, Factory<Arguments>(&makeScreen<T, Arguments>));
    }
    // Any factory; an empty storyboard name registers it for both.
    template <class Arguments>
    static void registerFactory(const QString &storyboard, const Scene<Arguments> &scene, Factory<Arguments> factory)
    {
        add(storyboard, scene.identifier, typeid(Arguments),
            [factory = std::move(factory)](const Storyboard &board, const void *arguments) {
                return factory(board, *static_cast<const Arguments *>(arguments));
            });
    }
    static void setInitialScene(const Scene<> &scene);

private:
    using Erased = std::function<ViewController *(const Storyboard &storyboard, const void *arguments)>;

    template <class T, class Arguments>
    static ViewController *makeScreen(const Storyboard &, const Arguments &arguments)
    {
        auto *screen = new T;
        if constexpr (!std::is_same_v<Arguments, NoArguments>)
            screen->setArguments(arguments);
        return screen;
    }

    explicit Storyboard(const QString &name) : m_name(name) {}
    ViewController *make(const char *identifier, std::type_index arguments, const void *values) const;
    [[noreturn]] void wrongClass(const char *identifier, const char *expected, ViewController *made) const;
    static void add(const QString &storyboard, const char *identifier, std::type_index arguments, Erased factory);

    QString m_name;
};

} // namespace kit
