#pragma once

#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace test {

// Registers a test class with the folder's test executable (see TestMain.cpp).
bool registerTest(const char *name, std::function<std::unique_ptr<QObject>()> factory);

// Virtual time for the lifetime of the object.
class VirtualTime {
public:
    VirtualTime();
    ~VirtualTime();
    void advance(double seconds);
};

// A fresh, empty data directory ($KAVEL_HOME) for the lifetime of the object.
class TempHome {
public:
    TempHome();
    ~TempHome();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

} // namespace test

#define KAVEL_TEST(Class)                                                                          \
    static const bool kavel_registered_##Class =                                                   \
        ::test::registerTest(#Class, [] { return std::unique_ptr<QObject>(new Class); });
