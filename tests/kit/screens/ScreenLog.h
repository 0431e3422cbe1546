#pragma once

#include "kit/screens/ViewController.h"
#include "kit/screens/Window.h"
#include "support/TestSupport.h"

#include <QEvent>
#include <QStringList>

using namespace Qt::StringLiterals;

// A screen that writes its life cycle into a shared log ("A will-appear", "A did-disappear", ...).
class LoggedScreen : public kit::ViewController {
public:
    LoggedScreen(const QString &name, QStringList *log, QObject *parent = nullptr)
        : kit::ViewController(parent), m_name(name), m_log(log)
    {
        setTitle(name);
    }

    void viewDidLoad() override { note(u"load"_s); }
    void viewWillAppear(bool) override { note(u"will-appear"_s); }
    void viewDidAppear(bool) override { note(u"did-appear"_s); }
    void viewWillDisappear(bool) override { note(u"will-disappear"_s); }
    void viewDidDisappear(bool) override { note(u"did-disappear"_s); }
    void didReceiveMemoryWarning() override { note(u"memory-warning"_s); }

private:
    void note(const QString &what)
    {
        if (m_log)
            m_log->append(m_name + u' ' + what);
    }

    QString m_name;
    QStringList *m_log;
};

// Makes root the window's root screen and shows the window, settled.
inline void showOnWindow(kit::Window &window, kit::ViewController *root, test::VirtualTime &time)
{
    window.setRootViewController(root);
    window.makeKeyAndVisible();
    time.advance(0);
}

// A screen that watches its own view's events, as screens that lay themselves out on a resize do,
// and notes every event that reaches it once its view is no kit::View any more (being destroyed).
class WatchingScreen : public kit::ViewController {
public:
    explicit WatchingScreen(QStringList *late, QObject *parent = nullptr) : kit::ViewController(parent), m_late(late) {}

    void viewDidLoad() override
    {
        m_watched = view();
        view()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Compared as objects only: the view may be half destroyed.
        if (watched == m_watched && !qobject_cast<kit::View *>(watched))
            m_late->append(QString::number(int(event->type())));
        return kit::ViewController::eventFilter(watched, event);
    }

private:
    QStringList *m_late;
    QObject *m_watched = nullptr;
};
