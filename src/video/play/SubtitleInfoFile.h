#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One subtitle of a video's subtitle file: its text from start to start + stay, both ends included.
struct SubtitleEntry {
    // Absent when the "sub" had no "text", or one that did not decode.
    std::optional<QString> text;
    // "time" and "stay" as written; absent when missing.
    std::optional<QString> time;
    std::optional<QString> stay;
    // Seconds; a missing or unreadable value reads 0.
    double start = 0;
    double end = 0;
};

using SubtitleList = QList<SubtitleEntry>;

// The subtitle file ("infoFile" of a video detail): "sub" elements at any depth (by local name),
// each with "text" (escape()-encoded, may hold HTML tags and character references), "time" and
// "stay" (seconds). Other elements and all text content are ignored.
namespace SubtitleInfoFile {

// A file past this is not read; neither are entries past kMaxEntries.
inline constexpr qsizetype kMaxFileBytes = 4 * 1024 * 1024;
inline constexpr qsizetype kMaxEntries = 10000;
// Characters that internal entities of the document may expand to, in all.
inline constexpr int kEntityExpansionLimit = 4096;
// UTF-16 units of one subtitle's text: a strip shows two lines; a longer text is cut, an ellipsis
// in place of the rest.
inline constexpr qsizetype kMaxTextLength = 1000;

// The entries in the order their elements end. Nothing when the file has no "sub" at all (or is
// too big). A file that breaks off or is malformed gives the entries that ended before the fault.
// The reader resolves no external entity.
std::optional<SubtitleList> parse(const QByteArray &xml);

// The text a "text" attribute shows: unEscape, then stripHTMLTags, then HTML character
// references decoded, bounded to kMaxTextLength. Nothing when unEscape gives nothing.
std::optional<QString> decodeText(const QString &attribute);

// The inverse of JavaScript's escape(): "%uXXXX" is one UTF-16 unit, "%XX" the character of that
// code, any other character itself; hex digits are 0-9 and A-F as escape() writes them. Nothing
// for a text with any character outside ASCII. A "%" that begins no complete escape stays as it
// is. Lone surrogates become U+FFFD and U+0000 is dropped, so the result is always valid text.
std::optional<QString> unEscape(const QString &text);

} // namespace SubtitleInfoFile
