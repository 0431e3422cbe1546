#pragma once

#include <QVariantMap>

namespace kit::media {

// What the system shows as playing now (the lock screen's record on a phone). Kept for whoever
// asks; nothing on this machine shows it.
class NowPlayingInfoCenter {
public:
    static constexpr const char *kTitle = "title";

    static NowPlayingInfoCenter &defaultCenter();
    QVariantMap nowPlayingInfo() const { return m_info; }
    void setNowPlayingInfo(const QVariantMap &info) { m_info = info; }

private:
    NowPlayingInfoCenter() = default;
    QVariantMap m_info;
};

} // namespace kit::media
