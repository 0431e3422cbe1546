#pragma once

#include <QObject>
#include <QPointer>

namespace kit {

// How the SDK stand-ins hold a delegate: weakly. A delegate that is also a QObject is forgotten
// when it is destroyed; any other must clear itself before it goes.
template <class T>
class WeakDelegate {
public:
    void set(T *delegate)
    {
        m_delegate = delegate;
        m_object = dynamic_cast<QObject *>(delegate);
        m_isObject = !m_object.isNull();
    }
    T *get() const { return m_isObject && !m_object ? nullptr : m_delegate; }

private:
    T *m_delegate = nullptr;
    QPointer<QObject> m_object;
    bool m_isObject = false;
};

} // namespace kit
