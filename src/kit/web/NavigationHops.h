#pragma once

#include <QList>
#include <QUrl>

namespace kit {

// The addresses a page's navigations went through, to tell where a redirect may have come from.
// The engine names neither the navigation a redirect continues nor its frame, and says only that a
// document committed some time later, so this keeps, for the main frame, every address it was sent
// to since it last showed a new document, and for the sub-frames every address they were sent to
// since the document that holds them came. It may keep too much, never too little.
class NavigationHops {
public:
    // Distinct addresses kept; past that, the oldest give way to an empty address that stands for them.
    static constexpr int kLimit = 64;

    void record(const QUrl &url, bool isMainFrame);
    // The main frame shows url (the engine tells a little after the fact). The navigation that led
    // there is over, and the frames of the documents it replaced are gone: their addresses go, while
    // those recorded since the main frame was sent to url stay.
    void committed(const QUrl &url);
    // Where a redirect in the main frame, or in any sub-frame, may have come from, oldest first.
    QList<QUrl> redirectSources(bool isMainFrame) const;

private:
    struct Hop {
        QUrl url; // a sub-frame's as its origin; empty: addresses that gave way
        quint64 order = 0;
        bool isMainFrame = true;
    };

    QList<Hop> m_hops;
    quint64 m_next = 0;
};

} // namespace kit
