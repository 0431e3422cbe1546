/*
 * Converts between XML property-list bytes and QVariant trees. Reader walks a QXmlStreamReader one
 * token at a time and recurses through parseValue for each element. Every failure goes through
 * fail(), which keeps only the first message, so callers just pass nullopt upward. Each parse step
 * consumes its element's end tag, leaving the stream just after the value. The writer side maps
 * QVariant types onto the same elements through writeValue, replacing characters XML cannot hold,
 * and writePlist wraps the result in a plist element with the standard DOCTYPE.
 */
#include "kit/core/Plist.h"

#include "kit/core/CoreLog.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace kit {

namespace {

// Deeper nesting than this is refused rather than risking the stack on a hostile file.
constexpr int kMaxDepth = 256;

// Single-use: its only state is the stream position and the first error met.
class Reader {
public:
    explicit Reader(const QByteArray &bytes) : m_xml(bytes) {}

    std::optional<QVariant> parseDocument()
    {
        // Comments, processing instructions, whitespace and the DOCTYPE before the root are
        // skipped by nextElement.
        if (!nextElement())
            return fail(u"no root element"_s);
        std::optional<QVariant> result;
        // The plist wrapper is optional: any other root element is read as the value itself.
        if (m_xml.name() == "plist"_L1) {
            if (!nextElement())
                return fail(u"empty plist"_s);
            result = parseValue(0);
            if (!result)
                return std::nullopt;
            // After the value, nextElement should meet </plist> and return false; another start
            // element means a second value.
            if (nextElement())
                return fail(u"more than one value in plist"_s);
        } else {
            result = parseValue(0);
            if (!result)
                return std::nullopt;
        }
        // Reads on to the end so that XML errors and stray elements after the root are still
        // caught.
        while (!m_xml.atEnd()) {
            if (!next())
                return std::nullopt;
            if (m_xml.isStartElement())
                return fail(u"content after the root element"_s);
        }
        // nextElement also returns false on an error, so a failure met in the check above shows
        // only here.
        if (!m_error.isEmpty())
            return std::nullopt;
        return result;
    }

    QString error() const { return m_error; }

private:
    std::nullopt_t fail(const QString &why)
    {
        if (m_error.isEmpty()) {
            // The stream's own message is more exact. why is empty when next() reports a stream
            // error.
            m_error = m_xml.hasError()
                          ? m_xml.errorString()
                          : why;
            m_error += u" (line %1)"_s.arg(m_xml.lineNumber());
        }
        return std::nullopt;
    }

    // Reads one token; refuses DTDs that declare anything and entities it would have to resolve.
    bool next()
    {
        m_xml.readNext();
        if (m_xml.hasError()) {
            fail(QString());
            return false;
        }
        if (m_xml.isDTD()) {
            // Besides the declarations the stream reports, the raw DOCTYPE text is searched for an
            // entity declaration as a further check.
            if (!m_xml.entityDeclarations().isEmpty() || !m_xml.notationDeclarations().isEmpty()
                || m_xml.text().contains("<!ENTITY"_L1)) {
                fail(u"entity declarations are not allowed"_s);
                return false;
            }
        }
        // Predefined entities and character references come through as text, not as this token.
        if (m_xml.isEntityReference()) {
            fail(u"entity reference '%1' is not allowed"_s.arg(m_xml.name()));
            return false;
        }
        return true;
    }

    // Advances to the next start element at this level; false at an end element or the end.
    bool nextElement()
    {
        while (!m_xml.atEnd()) {
            if (!next())
                return false;
            if (m_xml.isStartElement())
                return true;
            if (m_xml.isEndElement())
                return false;
            // Whitespace, comments and processing instructions between elements pass; any other
            // text is an error.
            if (m_xml.isCharacters() && !m_xml.isWhitespace()) {
                fail(u"unexpected text"_s);
                return false;
            }
        }
        return false;
    }

    std::optional<QString> readText()
    {
        QString text;
        while (!m_xml.atEnd()) {
            if (!next())
                return std::nullopt;
            // CDATA sections also come as characters and comments are skipped, so text split
            // across them is joined.
            if (m_xml.isCharacters())
                text += m_xml.text();
            else if (m_xml.isEndElement())
                return text;
            else if (m_xml.isStartElement())
                return fail(u"unexpected element <%1>"_s.arg(m_xml.name()));
        }
        return fail(u"unterminated element"_s);
    }

    std::optional<QVariant> parseValue(int depth)
    {
        // The root is depth 0, so containers may nest down to depth 256, and a value at depth 257
        // is refused.
        if (depth > kMaxDepth)
            return fail(u"nesting too deep"_s);
        const QString tag = m_xml.name().toString();
        if (tag == "dict"_L1)
            return parseDict(depth);
        if (tag == "array"_L1)
            return parseArray(depth);
        // The writer emits these as empty elements; on reading, whitespace inside is also allowed.
        if (tag == "true"_L1 || tag == "false"_L1 || tag == "null"_L1) {
            const auto text = readText();
            if (!text)
                return std::nullopt;
            if (!text->trimmed().isEmpty())
                return fail(u"<%1> must be empty"_s.arg(tag));
            if (tag == "null"_L1)
                return QVariant::fromValue(nullptr);
            return QVariant(tag == "true"_L1);
        }
        const auto text = readText();
        if (!text)
            return std::nullopt;
        // Strings keep their whitespace; integer, real and date text is trimmed first.
        if (tag == "string"_L1)
            return QVariant(*text);
        if (tag == "integer"_L1)
            return parseInteger(text->trimmed());
        if (tag == "real"_L1)
            return parseReal(text->trimmed());
        if (tag == "date"_L1) {
            const QDateTime date = QDateTime::fromString(text->trimmed(), Qt::ISODate);
            if (!date.isValid())
                return fail(u"bad date '%1'"_s.arg(*text));
            // Converted to UTC, so any offset in the text is not kept.
            return QVariant(date.toUTC());
        }
        if (tag == "data"_L1) {
            // Characters outside Latin-1 become '?', which the strict decode below then refuses.
            QByteArray base64 = text->toLatin1();
            // Only spaces, tabs and line breaks are dropped, so wrapped base64 still decodes.
            base64.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
            auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return fail(u"bad base64 data"_s);
            return QVariant(*decoded);
        }
        return fail(u"unknown element <%1>"_s.arg(tag));
    }

    std::optional<QVariant> parseInteger(const QString &text)
    {
        bool ok = false;
        // The signed read comes first: "-5" and values up to the qint64 maximum stay qint64.
        // "18446744073709551615" overflows and falls through to the unsigned read, giving quint64.
        const qint64 value = text.toLongLong(&ok, 10);
        if (ok)
            return QVariant(value);
        const quint64 big = QStringView(text).startsWith(u'+') ? text.mid(1).toULongLong(&ok, 10)
                                                              : text.toULongLong(&ok, 10);
        if (ok)
            return QVariant(big);
        return fail(u"bad integer '%1'"_s.arg(text));
    }

    std::optional<QVariant> parseReal(const QString &text)
    {
        // Special names match in any case, e.g. "NaN" or "-Infinity"; they include the forms
        // realText writes.
        const QString lower = text.toLower();
        if (lower == "nan"_L1)
            return QVariant(std::numeric_limits<double>::quiet_NaN());
        if (lower == "inf"_L1 || lower == "+inf"_L1 || lower == "infinity"_L1 || lower == "+infinity"_L1)
            return QVariant(std::numeric_limits<double>::infinity());
        if (lower == "-inf"_L1 || lower == "-infinity"_L1)
            return QVariant(-std::numeric_limits<double>::infinity());
        bool ok = false;
        // The C locale always uses '.' as the decimal point, whatever the user's locale.
        const double value = QLocale::c().toDouble(text, &ok);
        if (!ok)
            return fail(u"bad real '%1'"_s.arg(text));
        return QVariant(value);
    }

    std::optional<QVariant> parseDict(int depth)
    {
        QVariantMap map;
        while (nextElement()) {
            // A dict must alternate <key> and value; a value element where a key belongs is
            // refused.
            if (m_xml.name() != "key"_L1)
                return fail(u"expected <key> in dict"_s);
            const auto key = readText();
            if (!key)
                return std::nullopt;
            if (!nextElement())
                return fail(u"key '%1' without a value"_s.arg(*key));
            auto value = parseValue(depth + 1);
            if (!value)
                return std::nullopt;
            // A repeated key replaces the earlier one, so the last one wins.
            map.insert(*key, *value);
        }
        // nextElement returns false both at </dict> and on an error; only m_error tells them
        // apart.
        if (!m_error.isEmpty())
            return std::nullopt;
        return QVariant(map);
    }

    std::optional<QVariant> parseArray(int depth)
    {
        QVariantList list;
        while (nextElement()) {
            auto value = parseValue(depth + 1);
            if (!value)
                return std::nullopt;
            list.append(*value);
        }
        // The same end-or-error check as in parseDict.
        if (!m_error.isEmpty())
            return std::nullopt;
        return QVariant(list);
    }

    QXmlStreamReader m_xml;
    QString m_error;
};

bool isXmlChar(char32_t c)
{
    // The XML 1.0 Char range: tab, line feed, carriage return, and everything from space upwards
    // except surrogates and U+FFFE/U+FFFF.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// XML cannot carry some characters at all (most C0 controls, lone surrogates): they become U+FFFD
// so the file stays readable. A carriage return is written as a character reference, because a
// raw one would be read back as a line feed.
void writeText(QXmlStreamWriter &w, const QString &text)
{
    QString chunk;
    chunk.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        // A valid pair is copied as it is. A high surrogate with no low one after it fails
        // isXmlChar below and is replaced.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            chunk += text.at(i);
            chunk += text.at(++i);
            continue;
        }
        if (c == 0xD) {
            // The pending chunk is flushed first so the reference "&#13;" lands in its place;
            // writeCharacters escapes markup characters in the chunks itself.
            w.writeCharacters(chunk);
            chunk.clear();
            w.writeEntityReference(u"#13"_s);
            continue;
        }
        chunk += isXmlChar(c) ? text.at(i) : QChar(QChar::ReplacementCharacter);
    }
    w.writeCharacters(chunk);
}

void writeTextElement(QXmlStreamWriter &w, const QString &tag, const QString &text)
{
    w.writeStartElement(tag);
    writeText(w, text);
    w.writeEndElement();
}

QString realText(double value)
{
    if (std::isnan(value))
        return u"nan"_s;
    if (std::isinf(value))
        return value > 0 ? u"+infinity"_s : u"-infinity"_s;
    // The shortest text that reads back to the same double, e.g. 0.1 gives "0.1"; the names above
    // are ones parseReal accepts.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

void writeValue(QXmlStreamWriter &w, const QVariant &value);

void writeMap(QXmlStreamWriter &w, const QVariantMap &map)
{
    w.writeStartElement(u"dict"_s);
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        writeTextElement(w, u"key"_s, it.key());
        writeValue(w, it.value());
    }
    w.writeEndElement();
}

void writeList(QXmlStreamWriter &w, const QVariantList &list)
{
    w.writeStartElement(u"array"_s);
    for (const QVariant &item : list)
        writeValue(w, item);
    w.writeEndElement();
}

void writeValue(QXmlStreamWriter &w, const QVariant &value)
{
    switch (value.typeId()) {
    // An invalid QVariant and a null pointer both become <null/>, which the reader returns as
    // QVariant::fromValue(nullptr).
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        w.writeEmptyElement(u"null"_s);
        return;
    case QMetaType::Bool:
        w.writeEmptyElement(value.toBool() ? u"true"_s : u"false"_s);
        return;
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        // All of these fit in qint64 through toLongLong, so they share one path.
        writeTextElement(w, u"integer"_s, QString::number(value.toLongLong()));
        return;
    case QMetaType::ULongLong:
        // Kept unsigned so values above the qint64 maximum keep their digits; parseInteger reads
        // them back as quint64.
        writeTextElement(w, u"integer"_s, QString::number(value.toULongLong()));
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        writeTextElement(w, u"real"_s, realText(value.toDouble()));
        return;
    case QMetaType::QByteArray:
        writeTextElement(w, u"data"_s, QString::fromLatin1(value.toByteArray().toBase64()));
        return;
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        const QDateTime utc = value.toDateTime().toUTC();
        // Milliseconds are written only when non-zero, e.g. 12:00:00Z rather than 12:00:00.000Z.
        const auto format = utc.time().msec() ? Qt::ISODateWithMs : Qt::ISODate;
        writeTextElement(w, u"date"_s, utc.toString(format));
        return;
    }
    case QMetaType::QVariantMap:
        writeMap(w, value.toMap());
        return;
    // Copying into a QVariantMap sorts the keys, so a hash is written in a stable order.
    case QMetaType::QVariantHash: {
        const QVariantHash hash = value.toHash();
        QVariantMap map;
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            map.insert(it.key(), it.value());
        writeMap(w, map);
        return;
    }
    case QMetaType::QVariantList:
    // A string list is written as an array of strings.
    case QMetaType::QStringList:
        writeList(w, value.toList());
        return;
    case QMetaType::QJsonValue:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
    case QMetaType::QJsonDocument:
        // JSON values are turned into plain variants and written through the cases above.
        writeValue(w, value.toJsonValue().toVariant());
        return;
    case QMetaType::QUrl:
        writeTextElement(w, u"string"_s, value.toUrl().toString());
        return;
    default:
        break;
    }
    // Other types that convert to text are written as strings and come back as QString, so their
    // type is lost.
    if (value.canConvert<QString>()) {
        writeTextElement(w, u"string"_s, value.toString());
        return;
    }
    if (value.canConvert<QVariantList>()) {
        writeList(w, value.toList());
        return;
    }
    qCWarning(lcCore) << "plist: writing a value of type" << value.metaType().name() << "as null";
    w.writeEmptyElement(u"null"_s);
}

} // namespace

std::optional<QVariant> parsePlist(const QByteArray &bytes, QString *error)
{
    Reader reader(bytes);
    auto result = reader.parseDocument();
    // error is written only on failure.
    if (!result && error)
        *error = reader.error();
    return result;
}

std::optional<QVariant> readPlistFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    // The file's errorString covers only a failed open; parse failures get the reader's message.
    return parsePlist(file.readAll(), error);
}

QByteArray writePlist(const QVariant &value)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    // A negative indent makes QXmlStreamWriter use one tab per level.
    w.setAutoFormattingIndent(-1);
    w.writeStartDocument();
    // This DOCTYPE declares no entities, so the reader's DTD check accepts it.
    w.writeDTD(u"<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"_s);
    w.writeStartElement(u"plist"_s);
    w.writeAttribute(u"version"_s, u"1.0"_s);
    writeValue(w, value);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

} // namespace kit
