/*
 * Checks kit::guard, which wraps a callable so it runs only while a given QObject lives. After the
 * owner is deleted, calls are dropped, and a callable with a result answers a default value: false
 * for bool, a null QString for QString.
 */
#include "support/TestSupport.h"

#include "kit/core/Guard.h"

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

class GuardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void runsOnlyWhileItsOwnerLives()
    {
        auto *owner = new QObject;
        int seen = 0;
        const std::function<void(int)> handler = kit::guard(owner, [&seen](int value) { seen += value; });
        handler(2);
        QCOMPARE(seen, 2);
        delete owner;
        // The wrapper outlives its owner and can still be called; the call is dropped, so seen
        // stays 2.
        handler(5);
        QCOMPARE(seen, 2);
    }

    // A callback that answers (a link filter, a title) answers the empty value once its owner is gone.
    void answersTheEmptyValueOnceItsOwnerIsGone()
    {
        auto *owner = new QObject;
        const std::function<bool(const QString &)> follows =
            kit::guard(owner, [](const QString &url) { return url.startsWith(u"http"_s); });
        const std::function<QString()> title = kit::guard(owner, [] { return u"鲜花"_s; });
        QCOMPARE(follows(u"http://a"_s), true);
        QCOMPARE(title(), u"鲜花"_s);
        delete owner;
        QCOMPARE(follows(u"http://a"_s), false);
        QCOMPARE(title(), QString());
    }
};

KAVEL_TEST(GuardTest)
#include "tst_guard.moc"
