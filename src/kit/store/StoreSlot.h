#pragma once

#include "kit/core/Paths.h"
#include "kit/store/StoreWriter.h"

#include <QMutex>
#include <QString>

#include <algorithm>
#include <vector>

namespace kit::detail {

// Holds the one instance of a store for the current data directory. When $KAVEL_HOME moves (a test's
// TempHome) or reset() is called, the next access builds a fresh instance that reads the folder
// again, as after a restart. Replaced instances are kept alive so that a reference someone still
// holds never dangles; that only ever happens in tests.
template <class T>
class StoreSlot {
public:
    template <class Make>
    T &get(Make make)
    {
        const QString directory = dataDirectory();
        QMutexLocker lock(&m_mutex);
        if (!m_current || directory != m_directory) {
            // What the last instance wrote behind is read by the next, as after a restart.
            if (m_current)
                StoreWriter::shared().flush();
            retireLocked();
            m_current = make(directory);
            m_directory = directory;
        }
        return *m_current;
    }

    void reset()
    {
        QMutexLocker lock(&m_mutex);
        StoreWriter::shared().flush();
        retireLocked();
    }

    // For an instance that someone else deleted.
    void forget(T *instance)
    {
        QMutexLocker lock(&m_mutex);
        if (m_current == instance)
            m_current = nullptr;
        m_retired.erase(std::remove(m_retired.begin(), m_retired.end(), instance), m_retired.end());
    }

private:
    void retireLocked()
    {
        if (m_current)
            m_retired.push_back(m_current);
        m_current = nullptr;
    }

    QMutex m_mutex;
    T *m_current = nullptr;
    QString m_directory;
    std::vector<T *> m_retired;
};

} // namespace kit::detail
