/*
 * Keeps a list of registrations, each holding an id, a guarded owner, a key and a handler, and
 * calls the handlers registered for a key when that key is reported. addObserver returns a
 * KeyValueObservation that holds the id and a guarded pointer to this object, and that observation
 * later removes or checks the registration. Entries whose owner has died stay in the list until
 * the next report sweeps them out; until then isActive and observerCount skip them.
 */
#include "kit/media/KeyValueObservable.h"

#include <algorithm>

namespace kit::media {

void KeyValueObservation::remove()
{
    if (m_object)
        m_object->removeObservation(*this);
    m_object = nullptr;
    m_id = 0;
}

bool KeyValueObservation::isActive() const
{
    if (!m_object || !m_id)
        return false;
    const auto &entries = m_object->m_entries;
    return std::any_of(entries.begin(), entries.end(), [this](const auto &e) { return e.id == m_id && e.owner; });
}

KeyValueObservation KeyValueObservable::addObserver(QObject *owner, const QString &keyPath, Handler handler)
{
    Q_ASSERT(owner);
    const quint64 id = m_nextId++;
    m_entries.push_back({id, owner, keyPath, std::move(handler)});
    return KeyValueObservation(this, id);
}

void KeyValueObservable::removeObservation(const KeyValueObservation &observation)
{
    std::erase_if(m_entries, [&](const Entry &e) { return e.id == observation.m_id; });
}

int KeyValueObservable::observerCount(const QString &keyPath) const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) {
        return e.owner && (keyPath.isEmpty() || e.keyPath == keyPath);
    }));
}

void KeyValueObservable::didChangeValueForKey(const QString &keyPath, const QVariant &newValue)
{
    std::erase_if(m_entries, [](const Entry &e) { return !e.owner; });
    // Ids are collected rather than iterators, because a handler may add or erase entries and so
    // move the vector's storage.
    std::vector<quint64> ids;
    for (const Entry &e : m_entries)
        if (e.keyPath == keyPath)
            ids.push_back(e.id);
    const KeyValueChange change{this, keyPath, newValue};
    QPointer<KeyValueObservable> self(this);
    for (const quint64 id : ids) {
        // A handler may have removed later registrations, or this object.
        if (!self)
            return;
        const auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; });
        if (it == m_entries.end() || !it->owner)
            continue;
        // The handler is copied out before the call, so it survives when the call erases its own
        // entry.
        const Handler handler = it->handler;
        handler(change);
    }
}

} // namespace kit::media
