#include "config/Edition.h"

#include "config/AppConfig.h"
#include "kit/core/Value.h"
#include "kit/http/UrlEncoding.h"

#include <QRegularExpression>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

struct EditionRow {
    int id;
    const char16_t *gameKey;
    int colourIndex;
};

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
    if (!decoded)
        return {};
    static const QRegularExpression separators(u"[/.]"_s);
    const QStringList parts = decoded->split(separators);
    if (parts.size() < 2)
        return {};
    QString text = parts.at(parts.size() - 2);
    text.remove(u"appInit_appid-"_s);
    const qint64 value = kit::intValue(text);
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
