#pragma once

#include <QString>

// The game edition of this build, told by the number at the end of the init URL
// ("…/appInit_appid-4.html" is edition 4).
struct EditionId {
    QString text; // as it stands in the URL; empty when the URL has none
    int value = 0;
};

// The edition id of an init URL: percent escapes removed, split at every "/" and ".", the part
// before the extension without "appInit_appid-". An empty or malformed URL gives "" and 0.
EditionId appIdFromInitURL(const QString &initURL);
// The same for "initURL" of "AppConfig.plist".
EditionId appIdFromInitURL();

// The table of editions: game key and offer-wall colour index.
class Edition {
public:
    // "DNF", "CF", "LOL", "MineCraft", "KuPao"; empty for an id outside the table.
    static QString gameKey(int editionId);
    // The index into "JFQ_NewColor.plist"; -1 for an id outside the table.
    static int colourIndex(int editionId);
};
