/*
 * Random draws go through an injected source when a test has set one, and through Qt's global
 * generator otherwise. The mutex guards only the stored source, and the source is called after the
 * lock is released. uuid() builds its id from sixteen draws when a source is set, so an injected
 * source also makes ids repeatable.
 */
#include "kit/core/Random.h"

#include "kit/core/Context.h"

#include <QRandomGenerator>
#include <QUuid>

namespace kit {

Random &Random::instance()
{
    return Context::current().service<Random>();
}

// The source is copied under the lock and called outside it, so a source that calls back into
// Random does not block on the non-recursive mutex.
quint32 Random::uniform(quint32 upperBound)
{
    if (upperBound == 0)
        return 0;
    Source source;
    {
        QMutexLocker lock(&m_mutex);
        source = m_source;
    }
    // The modulo keeps an injected answer inside the bound: a source returning 10 for bound 4
    // yields 2.
    if (source)
        return source(upperBound) % upperBound;
    return QRandomGenerator::global()->bounded(upperBound);
}

double Random::unit()
{
    // uniform() returns at most bound - 1, so the largest result is 4294967294 / 4294967295,
    // always below 1.
    constexpr quint32 bound = 0xFFFFFFFFu;
    return double(uniform(bound)) / double(bound);
}

QString Random::uuid()
{
    bool injected = false;
    {
        QMutexLocker lock(&m_mutex);
        injected = bool(m_source);
    }
    QUuid id;
    if (injected) {
        QByteArray bytes(16, Qt::Uninitialized);
        for (char &byte : bytes)
            byte = char(uniform(256));
        // Fixing the version and variant bits keeps an id built from injected bytes a well-formed
        // random UUID.
        bytes[6] = char((bytes[6] & 0x0F) | 0x40); // version 4
        bytes[8] = char((bytes[8] & 0x3F) | 0x80); // variant 1
        id = QUuid::fromRfc4122(bytes);
    } else {
        id = QUuid::createUuid();
    }
    return id.toString(QUuid::WithoutBraces).toUpper();
}

void Random::setSource(Source source)
{
    QMutexLocker lock(&m_mutex);
    m_source = std::move(source);
}

} // namespace kit
