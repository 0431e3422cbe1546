#include "support/TestSupport.h"

#include "kit/core/Context.h"

#include <QStringList>
#include <QTest>
#include <QThread>

#include <memory>

using namespace Qt::StringLiterals;

using kit::Context;

namespace {

QStringList &events()
{
    static QStringList list;
    return list;
}

struct Counter {
    int value = 0;
};

struct Stores {
    Stores() { events() << u"stores made"_s; }
    ~Stores() { events() << u"stores gone"_s; }
};

// Reaches the stores while it is made, and again while it goes.
struct Client {
    Client() : stores(Context::current().service<Stores>())
    {
        events() << u"client made"_s;
    }
    ~Client()
    {
        Context::current().service<Counter>().value = 1;
        events() << u"client gone"_s;
    }
    Stores &stores;
};

} // namespace

class ContextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { events().clear(); }

    void aServiceIsMadeOnceOnFirstUse()
    {
        Context context;
        QVERIFY(!context.existing<Counter>());
        Counter &counter = Context::current().service<Counter>();
        counter.value = 5;
        QCOMPARE(&context.service<Counter>(), &counter);
        QCOMPARE(context.existing<Counter>(), &counter);
        QCOMPARE(context.service<Counter>().value, 5);
    }

    void aNewContextStartsFreshAndTheOuterOneReturns()
    {
        Context outer;
        outer.service<Counter>().value = 3;
        {
            Context inner;
            QCOMPARE(&Context::current(), &inner);
            QCOMPARE(Context::current().service<Counter>().value, 0);
            Context::current().service<Counter>().value = 9;
        }
        QCOMPARE(&Context::current(), &outer);
        QCOMPARE(Context::current().service<Counter>().value, 3);
    }

    void servicesGoInTheReverseOrderOfTheirMaking()
    {
        {
            Context context;
            context.service<Client>();
        }
        // The client made the stores inside its own making, so they are older and go last; what the
        // client reached while going was made and went too.
        QCOMPARE(events(), (QStringList{u"stores made"_s, u"client made"_s, u"client gone"_s, u"stores gone"_s}));
    }

    // A service that went another way (deleted by an owner it was handed to) is made afresh; the
    // context does not delete it again.
    void aForgottenServiceIsMadeAgain()
    {
        Context context;
        auto *first = &context.service<Stores>();
        context.forget(first);
        delete first;
        QVERIFY(!context.existing<Stores>());
        context.service<Stores>();
        Counter other;
        context.forget(&other); // not the context's: nothing happens
        QCOMPARE(events(), (QStringList{u"stores made"_s, u"stores gone"_s, u"stores made"_s}));
    }

    void aWorkerGetsTheSameService()
    {
        Context context;
        Counter *onWorker = nullptr;
        std::unique_ptr<QThread> worker(QThread::create([&] { onWorker = &Context::current().service<Counter>(); }));
        worker->start();
        QVERIFY(worker->wait(5000));
        QCOMPARE(onWorker, &context.service<Counter>());
    }
};

KAVEL_TEST(ContextTest)
#include "tst_context.moc"
