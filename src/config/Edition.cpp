/*
 * Works out the build's game edition from the last path part of the init URL, and maps edition ids
 * to a game key and a colour index through a fixed table searched by linear scan.
 */
#include "config/Edition.h"

#include "config/AppConfig.h"
#include "kit/core/Value.h"
#include "kit/http/UrlEncoding.h"


#include <algorithm>
#include <iterator>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

struct EditionRow {
    int id;
    const char16_t *gameKey;
    int colourIndex;
};

// The ids are sparse (1, 4, 5, 16, 24), and the colour index is a separate column, not the row's
// position.
constexpr EditionRow kEditions[] = {
    {1, u"DNF", 1},
    {4, u"CF", 0},
    {5, u"LOL", 2},
    {16, u"MineCraft", 3},
    {24, u"KuPao", 4},
};

const EditionRow *findEdition(int id)
{
    for (const auto &row : kEditions)
        if (row.id == id)
            return &row;
    return nullptr;
}

} // namespace

EditionId appIdFromInitURL(const QString &initURL)
{
    const auto decoded = kit::http::decodePercent(initURL);
    // Malformed percent escapes give an empty text and 0.
    if (!decoded)
        return {};
    // The part between the last two '/' or '.' (or the start): "…/appInit_appid-24.html" gives
    // "appInit_appid-24".
    const QString &url = *decoded;
    const auto isSeparator = [](QChar c) { return c == u'/' || c == u'.'; };
    // For "…/appInit_appid-24.html", last finds the '.' before "html" and before finds the '/'
    // before "appInit".
    const auto last = std::find_if(url.crbegin(), url.crend(), isSeparator);
    // With no separator at all the result is empty.
    if (last == url.crend())
        return {};
    const auto before = std::find_if(std::next(last), url.crend(), isSeparator);
    // crend() - before is the forward index just past the earlier separator; when before is
    // crend() (only one separator), start is 0.
    const qsizetype start = url.crend() - before;
    // (crend() - last) - 1 is the forward index of the last separator, so the part ends just
    // before it.
    QString text = url.mid(start, (url.crend() - last) - 1 - start);
    text.remove(u"appInit_appid-"_s);
    const qint64 value = kit::intValue(text);
    // A number outside int range gives 0 rather than wrapping, while the text is kept as it stood.
    const bool fits = value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
    return {text, fits ? int(value) : 0};
}

EditionId appIdFromInitURL()
{
    return appIdFromInitURL(AppConfig::string(u"initURL"_s));
}

QString Edition::gameKey(int editionId)
{
    const EditionRow *row = findEdition(editionId);
    return row ? QString::fromUtf16(row->gameKey) : QString();
}

int Edition::colourIndex(int editionId)
{
    const EditionRow *row = findEdition(editionId);
    return row ? row->colourIndex : -1;
}
