#pragma once

#include <QVariantMap>

namespace kit {
class Context;
}

namespace kit::media {

// What the system shows as playing now (the lock screen's record on a phone). Kept for whoever
// asks in the current context; nothing on this machine shows it.
class NowPlayingInfoCenter {
public:
    static constexpr const char *kTitle = "title";

    static NowPlayingInfoCenter &defaultCenter();
    QVariantMap nowPlayingInfo() const { return m_info; }
    void setNowPlayingInfo(const QVariantMap &info) { m_info = info; }

private:
    friend class kit::Context;
    NowPlayingInfoCenter() = default;
    QVariantMap m_info;
};

} // namespace kit::media
