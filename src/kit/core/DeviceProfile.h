#pragma once

#include <QSizeF>
#include <QString>

#include <optional>

namespace kit {

// The phone or tablet the window stands for. Chosen by the setting "device" ("iphone" or "ipad"),
// or by setCurrent() / a --device flag, for the current context; the setting "systemVersion"
// overrides the version.
struct DeviceProfile {
    enum class Idiom { Phone, Tablet };

    Idiom idiom = Idiom::Phone;
    QSizeF screenSize{320, 568}; // points
    double scale = 2;
    double systemVersion = 7.0;

    bool isTablet() const { return idiom == Idiom::Tablet; }

    static DeviceProfile phone();
    static DeviceProfile tablet();
    // "iphone"/"phone" or "ipad"/"tablet", any case.
    static std::optional<DeviceProfile> fromName(const QString &name);

    static DeviceProfile current();
    static void setCurrent(const DeviceProfile &profile);
    // False, and nothing changes, for an unknown name.
    static bool setCurrent(const QString &name);
};

} // namespace kit
