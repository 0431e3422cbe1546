/*
 * Decides which device profile the current context stands for. A per-context record holds the
 * profile and fills it from the "device" and "systemVersion" settings on first read, unless
 * setCurrent() filled it first. Names map to two fixed presets.
 */
#include "kit/core/DeviceProfile.h"

#include "kit/core/Context.h"
#include "kit/core/CoreLog.h"
#include "kit/core/Settings.h"
#include "kit/core/Value.h"

#include <QMutex>

using namespace Qt::StringLiterals;

namespace kit {

namespace {

// The context's device: chosen, or read from the settings when first asked for.
struct ChosenDevice {
    QMutex mutex;
    std::optional<DeviceProfile> profile;
};

DeviceProfile withSystemVersionSetting(DeviceProfile profile)
{
    const Settings &settings = Settings::instance();
    // Only a setting that is present overrides the version; otherwise the preset's 7.0 stays.
    if (settings.contains(u"systemVersion"_s))
        profile.systemVersion = doubleValue(settings.value(u"systemVersion"_s));
    return profile;
}

DeviceProfile fromSettings()
{
    const QString name = Settings::instance().string(u"device"_s);
    auto profile = DeviceProfile::fromName(name);
    if (!profile) {
        // An empty or missing setting falls back to a phone without a warning; only a name that is
        // given but unknown warns.
        if (!name.isEmpty())
            qCWarning(lcCore) << "unknown device" << name << "- using a phone";
        profile = DeviceProfile::phone();
    }
    return withSystemVersionSetting(*profile);
}

} // namespace

DeviceProfile DeviceProfile::phone()
{
    return DeviceProfile{};
}

DeviceProfile DeviceProfile::tablet()
{
    DeviceProfile profile;
    profile.idiom = Idiom::Tablet;
    profile.screenSize = QSizeF(768, 1024);
    return profile;
}

std::optional<DeviceProfile> DeviceProfile::fromName(const QString &name)
{
    // Trimmed and lowercased, so " iPad " and "TABLET" both give the tablet preset.
    const QString lower = name.trimmed().toLower();
    if (lower == "iphone"_L1 || lower == "phone"_L1)
        return phone();
    if (lower == "ipad"_L1 || lower == "tablet"_L1)
        return tablet();
    return std::nullopt;
}

DeviceProfile DeviceProfile::current()
{
    ChosenDevice &chosen = Context::current().service<ChosenDevice>();
    QMutexLocker lock(&chosen.mutex);
    // Settings are read once per context, so later changes to them are not seen here.
    if (!chosen.profile)
        chosen.profile = fromSettings();
    return *chosen.profile;
}

void DeviceProfile::setCurrent(const DeviceProfile &profile)
{
    ChosenDevice &chosen = Context::current().service<ChosenDevice>();
    QMutexLocker lock(&chosen.mutex);
    // The profile is taken as given: unlike setCurrent(name), this does not apply the
    // systemVersion setting.
    chosen.profile = profile;
}

bool DeviceProfile::setCurrent(const QString &name)
{
    auto profile = fromName(name);
    if (!profile)
        return false;
    setCurrent(withSystemVersionSetting(*profile));
    return true;
}

} // namespace kit
