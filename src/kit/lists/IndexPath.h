/*
 * Value type naming a row or item within a section. It hashes, orders, prints and registers as a
 * meta type, so it can key hash maps, be sorted and travel in a QVariant.
 */
#pragma once

#include <QDebug>
#include <QHashFunctions>
#include <QMetaType>

#include <compare>

namespace kit {

// A row (table) or item (collection) within a section. Invalid until both parts are set.
struct IndexPath {
    int section = -1;
    int row = -1;

    constexpr IndexPath() = default;
    constexpr IndexPath(int section, int row) : section(section), row(row) {}
    // The argument order is item first, then section, the reverse of the constructor.
    static constexpr IndexPath forItem(int item, int section) { return IndexPath(section, item); }

    constexpr int item() const { return row; }
    constexpr bool isValid() const { return section >= 0 && row >= 0; }

    friend constexpr bool operator==(const IndexPath &, const IndexPath &) = default;
    // Defaulted ordering compares section first, then row, so (0, 9) sorts before (1, 0).
    friend constexpr auto operator<=>(const IndexPath &, const IndexPath &) = default;
};

inline size_t qHash(const IndexPath &path, size_t seed = 0)
{
    return qHashMulti(seed, path.section, path.row);
}

inline QDebug operator<<(QDebug debug, const IndexPath &path)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "IndexPath(" << path.section << ", " << path.row << ')';
    return debug;
}

} // namespace kit

Q_DECLARE_METATYPE(kit::IndexPath)
