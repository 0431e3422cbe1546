#include "kit/core/JsonTree.h"

#include <QJsonDocument>
#include <QStringDecoder>

#include <simdjson.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

using namespace Qt::StringLiterals;

namespace kit::json {

namespace {

// As deep as Qt's reader goes: the outermost object or array is level 1.
constexpr int kNestingLimit = 1024;
// A parser keeps the buffers of the largest text it read; one this size stays with its thread.
constexpr qsizetype kKeptParserBytes = 2 * 1024 * 1024;

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Qt's reader drops a byte order mark that starts a text as written, and keeps one written as an
// escape; once unescaped the two look the same.
bool startsWithByteOrderMark(std::string_view text)
{
    return text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0;
}

// Qt's reader keeps a double holding a whole number that fits 64 bits as an integer.
QVariant numberValue(double d)
{
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
        const auto whole = qint64(d);
        if (double(whole) == d)
            return QVariant(qlonglong(whole));
    }
    return QVariant(d);
}

// simdjson reads a number too small for a double as zero where Qt's reader refuses it. Only a
// text that gave a zero double can hold one: its numbers are tried as Qt reads them.
bool holdsNumberQtRefuses(QByteArrayView text)
{
    const qsizetype size = text.size();
    bool inString = false;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9'))
            continue;
        qsizetype end = i;
        bool whole = true;
        while (end < size) {
            const char d = text[end];
            if (d == '.' || d == 'e' || d == 'E')
                whole = false;
            else if (d != '-' && d != '+' && (d < '0' || d > '9'))
                break;
            ++end;
        }
        if (!whole) {
            bool ok = false;
            text.sliced(i, end - i).toByteArray().toDouble(&ok);
            if (!ok)
                return true;
        }
        i = end - 1;
    }
    return false;
}

// Moves value into out: QVariant of this Qt copies what it is given (two atomic counts a value).
template <class T>
void moveInto(QVariant &out, T &&value)
{
    using Type = std::decay_t<T>;
    out = QVariant(QMetaType::fromType<Type>());
    *static_cast<Type *>(out.data()) = std::forward<T>(value);
}

// Texts of one stretch of a document share one allocation, each at its own place in it. QString
// allows text anywhere in its block; a block held by several texts is copied before one of them
// changes, and goes when the last of them goes.
class TextBlocks {
public:
    QString make(std::string_view utf8)
    {
        const auto bytes = qsizetype(utf8.size());
        if (bytes == 0)
            return QString(u""_s); // empty, not null, as Qt's reader gives it
        // UTF-16 never takes more units than UTF-8 takes bytes; one more for the terminating nul.
        if (bytes + 1 > kBlockUnits / 8)
            return QString::fromUtf8(utf8.data(), bytes);
        if (bytes + 1 > m_room)
            newBlock();
        char16_t *start = m_next;
        qsizetype size = 0;
        // Most texts of a reply are ASCII: widened as they are, the rest through the decoder.
        const auto *in = reinterpret_cast<const unsigned char *>(utf8.data());
        unsigned char high = 0;
        for (qsizetype i = 0; i < bytes; ++i)
            high |= in[i];
        if (high < 0x80) {
            for (qsizetype i = 0; i < bytes; ++i)
                start[i] = in[i];
            size = bytes;
        } else {
            QChar *end = m_decoder.appendToBuffer(reinterpret_cast<QChar *>(start), QByteArrayView(utf8.data(), bytes));
            size = reinterpret_cast<char16_t *>(end) - start;
        }
        start[size] = 0;
        m_next = start + size + 1;
        m_room -= size + 1;
        m_block.d_ptr()->ref();
        return QString(QString::DataPointer(m_block.d_ptr(), start, size));
    }

private:
    static constexpr qsizetype kBlockUnits = 2048;

    void newBlock()
    {
        auto [header, data] = QTypedArrayData<char16_t>::allocate(kBlockUnits);
        m_block = QString::DataPointer(header, data, 0);
        m_next = data;
        m_room = kBlockUnits;
    }

    QString::DataPointer m_block; // holds the block being filled
    char16_t *m_next = nullptr;
    qsizetype m_room = 0;
    QStringDecoder m_decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
};

class TreeBuilder {
public:
    bool sawZeroDouble = false;

    bool build(simdjson::dom::element element, QVariant &out, int depth)
    {
        using Type = simdjson::dom::element_type;
        switch (element.type()) {
        case Type::OBJECT: {
            simdjson::dom::object object;
            if (depth > kNestingLimit || element.get(object) != simdjson::SUCCESS)
                return false;
            return buildMap(object, out, depth);
        }
        case Type::ARRAY: {
            simdjson::dom::array array;
            if (depth > kNestingLimit || element.get(array) != simdjson::SUCCESS)
                return false;
            QVariantList list;
            list.reserve(qsizetype(array.size()));
            for (const simdjson::dom::element item : array) {
                if (!build(item, list.emplaceBack(), depth + 1))
                    return false;
            }
            moveInto(out, std::move(list));
            return true;
        }
        case Type::STRING: {
            std::string_view text;
            if (element.get(text) != simdjson::SUCCESS || startsWithByteOrderMark(text))
                return false;
            moveInto(out, m_texts.make(text));
            return true;
        }
        case Type::INT64: {
            int64_t n = 0;
            if (element.get(n) != simdjson::SUCCESS)
                return false;
            out = QVariant(qlonglong(n));
            return true;
        }
        case Type::UINT64: {
            // Only past the largest qint64: Qt reads it as a double.
            uint64_t n = 0;
            if (element.get(n) != simdjson::SUCCESS)
                return false;
            out = QVariant(double(n));
            return true;
        }
        case Type::DOUBLE: {
            double d = 0;
            if (element.get(d) != simdjson::SUCCESS)
                return false;
            sawZeroDouble = sawZeroDouble || d == 0;
            out = numberValue(d);
            return true;
        }
        case Type::BOOL: {
            bool b = false;
            if (element.get(b) != simdjson::SUCCESS)
                return false;
            out = QVariant(b);
            return true;
        }
        case Type::NULL_VALUE:
            out = QVariant::fromValue(nullptr);
            return true;
        }
        return false;
    }

private:
    // What is known of one depth: the keys of the object read there last. A list's records have
    // the same keys in the same order, so their names and their places in the map are worked out
    // once.
    struct Level {
        std::vector<std::string_view> keys; // in the parser's buffer, alive while the tree is built
        std::vector<int> places;            // each key's entry in the map; -1 for a repeated key that loses
        // The map of these keys with empty values: a copy takes the tree's shape as it is,
        // without comparing keys again.
        std::map<QString, QVariant> empty;
        std::vector<QVariant *> entries; // the values of the map being filled, in the map's order
    };

    bool buildMap(simdjson::dom::object object, QVariant &out, int depth)
    {
        if (m_levels.size() < size_t(depth))
            m_levels.resize(size_t(depth));
        Level &level = m_levels[size_t(depth) - 1];
        // The keys first: walking them costs little next to building the values.
        size_t count = 0;
        bool sameKeys = true;
        for (auto it = object.begin(); it != object.end(); ++it, ++count)
            sameKeys = sameKeys && count < level.keys.size() && level.keys[count] == it.key();
        if ((!sameKeys || count != level.keys.size()) && !learnKeys(level, object))
            return false;

        std::map<QString, QVariant> map(level.empty);
        level.entries.clear();
        for (auto &entry : map)
            level.entries.push_back(&entry.second);
        size_t index = 0;
        for (const simdjson::dom::key_value_pair field : object) {
            const int place = level.places[index++];
            QVariant lost;
            if (!build(field.value, place < 0 ? lost : *level.entries[size_t(place)], depth + 1))
                return false;
        }
        moveInto(out, QVariantMap(std::move(map)));
        return true;
    }

    bool learnKeys(Level &level, simdjson::dom::object object)
    {
        level.keys.clear();
        std::vector<QString> names;
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (startsWithByteOrderMark(it.key())) {
                level.keys.clear(); // nothing half learnt stays
                return false;
            }
            level.keys.push_back(it.key());
            names.push_back(name(it.key()));
        }
        const size_t count = names.size();
        std::vector<int> order(count);
        for (size_t i = 0; i < count; ++i)
            order[i] = int(i);
        std::stable_sort(order.begin(), order.end(), [&names](int a, int b) { return names[size_t(a)] < names[size_t(b)]; });
        // Of keys that repeat, the last one read stays, as in Qt's reader.
        level.places.assign(count, -1);
        level.empty.clear();
        for (size_t i = 0; i < count; ++i) {
            if (i + 1 < count && names[size_t(order[i])] == names[size_t(order[i + 1])])
                continue;
            level.places[size_t(order[i])] = int(level.empty.size());
            level.empty.emplace_hint(level.empty.end(), names[size_t(order[i])], QVariant());
        }
        return true;
    }

    QString name(std::string_view key)
    {
        auto it = m_names.find(key);
        if (it == m_names.end())
            it = m_names.emplace(key, QString::fromUtf8(key.data(), qsizetype(key.size()))).first;
        return it->second;
    }

    TextBlocks m_texts;
    std::deque<Level> m_levels; // by depth; a deeper level never moves a shallower one
    std::unordered_map<std::string_view, QString> m_names;
};

} // namespace

std::optional<QVariant> readTree(const QByteArray &bytes)
{
    QByteArrayView text(bytes);
    // A byte order mark is skipped as Qt's reader skips it.
    if (text.size() > 3 && text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    qsizetype first = 0;
    while (first < text.size() && isJsonSpace(text[first]))
        ++first;
    if (first == text.size() || (text[first] != '{' && text[first] != '['))
        return std::nullopt;

    thread_local simdjson::dom::parser kept;
    std::optional<simdjson::dom::parser> once;
    simdjson::dom::parser &parser = text.size() <= kKeptParserBytes ? kept : once.emplace();
    simdjson::dom::element root;
    if (parser.parse(text.data(), size_t(text.size())).get(root) != simdjson::SUCCESS)
        return std::nullopt;
    TreeBuilder builder;
    QVariant tree;
    if (!builder.build(root, tree, 1))
        return std::nullopt;
    if (builder.sawZeroDouble && holdsNumberQtRefuses(text))
        return std::nullopt;
    return tree;
}

std::optional<QVariant> readTreeWithQt(const QByteArray &bytes, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = parseError.errorString();
        return std::nullopt;
    }
    return doc.toVariant();
}

} // namespace kit::json
