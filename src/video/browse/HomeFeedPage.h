#pragma once

#include <QVariant>
#include <QVariantList>

// One page of a paged video list as the site sends it: {"video": [VideoItem], "focus":
// [FocusEntry], "stick": [StickEntry]}; an uploader's card list is a bare array of VideoItem.
// Items stay the site's dictionaries; only entries that are dictionaries are kept, so a page of
// any shape reads as a whole, partial or empty page.
struct HomeFeedPage {
    QVariantList video;
    QVariantList focus;
    QVariantList stick;

    // A reply that is not a dictionary, or keys that are not arrays, read as empty.
    static HomeFeedPage fromReply(const QVariant &reply);
    // An uploader's card list: the reply itself when it is an array, else empty.
    static QVariantList cardList(const QVariant &reply);
    // The dictionaries of a list, at most maximumItems of them.
    static QVariantList dictionaries(const QVariant &list);

    // Bounds what one page may add: a reply larger than this is cut.
    static constexpr int maximumItems = 500;
};
