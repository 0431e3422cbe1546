#include "kit/web/NavigationHops.h"

#include <algorithm>

namespace kit {

namespace {

// Only the host of a sub-frame's address is ever asked about, and keeping one entry per origin
// keeps a page that sends its frames to many pages of one host small.
QUrl origin(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

} // namespace

void NavigationHops::record(const QUrl &url, bool isMainFrame)
{
    const QUrl key = isMainFrame ? url : origin(url);
    auto same = [&](const Hop &hop) { return hop.isMainFrame == isMainFrame && hop.url == key; };
    // A repeated address takes the latest place: it goes only once everything before it has gone.
    if (auto found = std::find_if(m_hops.begin(), m_hops.end(), same); found != m_hops.end())
        m_hops.erase(found);
    m_hops.append({key, m_next++, isMainFrame});

    const auto kept = std::count_if(m_hops.begin(), m_hops.end(), [](const Hop &hop) { return !hop.url.isEmpty(); });
    if (kept <= kLimit)
        return;
    // The oldest gives way to the empty address of its frame kind, which goes when it would have.
    const auto oldest = std::find_if(m_hops.begin(), m_hops.end(), [](const Hop &hop) { return !hop.url.isEmpty(); });
    const Hop dropped = *oldest;
    m_hops.erase(oldest);
    auto more = std::find_if(m_hops.begin(), m_hops.end(), [&](const Hop &hop) {
        return hop.url.isEmpty() && hop.isMainFrame == dropped.isMainFrame;
    });
    if (more == m_hops.end())
        m_hops.prepend({QUrl(), dropped.order, dropped.isMainFrame});
    else
        more->order = std::max(more->order, dropped.order);
}

void NavigationHops::committed(const QUrl &url)
{
    auto shown = std::find_if(m_hops.rbegin(), m_hops.rend(),
                              [&](const Hop &hop) { return hop.isMainFrame && !hop.url.isEmpty() && hop.url == url; });
    // Not an address it was sent to: a move within the document, or the view shows what it had.
    if (shown == m_hops.rend())
        return;
    const quint64 order = shown->order;
    m_hops.removeIf([order](const Hop &hop) { return hop.isMainFrame ? hop.order <= order : hop.order < order; });
}

QList<QUrl> NavigationHops::redirectSources(bool isMainFrame) const
{
    QList<QUrl> sources;
    for (const Hop &hop : m_hops)
        if (hop.isMainFrame == isMainFrame)
            sources.append(hop.url);
    return sources;
}

} // namespace kit
