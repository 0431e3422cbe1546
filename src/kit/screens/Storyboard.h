#pragma once

#include <QString>

#include <functional>

namespace kit {

class ViewController;

// The scenes of the app's storyboards ("Main_iPhone" on a phone, "Main_iPad" on a tablet). A scene
// is a factory registered under the screen's class name; it builds the screen and its outlets in
// code. A name nobody registered gives a placeholder screen titled with the name and showing it,
// so the app runs before every screen exists.
//
// Register scenes from an explicit start-up function: a static initialiser in a static library is
// dropped by the linker when nothing else in its file is used.
class Storyboard {
public:
    using Factory = std::function<ViewController *(const Storyboard &storyboard)>;

    static constexpr const char *kPhone = "Main_iPhone";
    static constexpr const char *kTablet = "Main_iPad";

    // One shared storyboard per name.
    static Storyboard &named(const QString &name);
    // By the device profile's idiom.
    static Storyboard &main();

    QString name() const { return m_name; }
    bool isTablet() const;
    // A new screen, parentless (see ViewController on ownership).
    ViewController *instantiateViewControllerWithIdentifier(const QString &identifier) const;
    bool hasScene(const QString &identifier) const;
    // The scene the storyboard starts with.
    ViewController *instantiateInitialViewController() const;

    // For both storyboards; a registration for one storyboard wins over it.
    static void registerScene(const QString &identifier, Factory factory);
    static void registerScene(const QString &storyboard, const QString &identifier, Factory factory);
    template <class T>
    static void registerScene(const QString &identifier)
    {
        registerScene(identifier, [](const Storyboard &) -> ViewController * { return new T; });
    }
    static void setInitialScene(const QString &identifier);
    // Forgets every registration (for tests).
    static void resetScenes();

private:
    explicit Storyboard(const QString &name) : m_name(name) {}
    QString m_name;
};

} // namespace kit
