#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

// The two readers behind kit::parseJson. Both give the same tree for a text: maps, lists, texts,
// integers (qlonglong) for whole numbers that fit 64 bits, doubles otherwise, bools and nulls;
// of duplicate keys the last one wins.
namespace kit::json {

// Reads the tree straight from the bytes. nullopt when it leaves the text to readTreeWithQt:
// whatever it does not accept, or might read otherwise (a scalar at the top, a lone surrogate,
// a control character inside a text, a number past 64 bits, a nesting Qt refuses).
std::optional<QVariant> readTree(const QByteArray &bytes);

// Reads through QJsonDocument; error gets its description of what is wrong.
std::optional<QVariant> readTreeWithQt(const QByteArray &bytes, QString *error = nullptr);

} // namespace kit::json
