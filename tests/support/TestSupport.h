#pragma once

#include "kit/core/Context.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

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

// A fresh, empty data directory ($KAVEL_HOME) for the lifetime of the object. A context takes its
// data directory when first asked, so the home comes first and the context made after it uses it;
// a context still using the home when it goes is a fault (its stores would write into nowhere).
class TempHome {
public:
    TempHome();
    ~TempHome();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

// A fresh start: an empty data directory and a new context over it, for the lifetime of the object.
// A test class whose functions must each start afresh holds one per function (made in init(),
// gone in cleanup()).
class FreshStart {
public:
    FreshStart() { m_context.emplace(); }
    // As after a restart: the context ends (its stores write what they hold) and a new one starts
    // over the same data directory. Time goes on as it went (virtual time stays virtual, at the
    // same wall time); anything else the test set up in the old context is to be set up again.
    void restart();

    TempHome home;

private:
    std::optional<kit::Context> m_context;
};

} // namespace test

#define KAVEL_TEST(Class)                                                                          \
    static const bool kavel_registered_##Class =                                                   \
        ::test::registerTest(#Class, [] { return std::unique_ptr<QObject>(new Class); });
