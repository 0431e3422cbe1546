#pragma once

#include "kit/overlays/Toast.h"
#include "kit/screens/ViewController.h"
#include "shell/LoginGate.h"
#include "user/UserInfo.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

// Fixtures of the screen tests (header-only: only tests that link the shell include it).
namespace test {

// The login scene as the gate sees it; register it as "LoginViewController". The test signs in
// (succeed) or leaves by the back button (leave); `last` is the newest one made, `made` counts them.
class FakeLogin : public kit::ViewController, public LoginScreen {
public:
    static inline QPointer<FakeLogin> last;
    static inline int made = 0;
    FakeLogin()
    {
        using namespace Qt::StringLiterals;
        setObjectName(u"LoginViewController"_s);
        last = this;
        ++made;
    }
    void setSuccessHandler(std::function<void()> handler) override { m_success = std::move(handler); }
    void setBackHandler(std::function<void()> handler) override { m_back = std::move(handler); }
    void succeed()
    {
        UserInfo::sharedInfo().setDidLogin(true);
        auto handler = m_success;
        dismissViewController(false, handler);
    }
    // The back button: the screen closes, then the back handler runs.
    void leave()
    {
        auto handler = m_back;
        dismissViewController(false);
        if (handler)
            handler();
    }

private:
    std::function<void()> m_success;
    std::function<void()> m_back;
};

// The toasts shown anywhere under root, oldest first.
inline QList<kit::Toast *> toastsUnder(QWidget *root)
{
    QList<kit::Toast *> toasts;
    for (kit::Toast *toast : root->findChildren<kit::Toast *>())
        if (!toast->isHidden())
            toasts << toast;
    return toasts;
}

inline QStringList toastTexts(QWidget *root)
{
    QStringList texts;
    for (kit::Toast *toast : toastsUnder(root))
        texts << toast->text();
    return texts;
}

inline kit::Toast *lastToast(QWidget *root)
{
    const QList<kit::Toast *> toasts = toastsUnder(root);
    return toasts.isEmpty() ? nullptr : toasts.last();
}

} // namespace test
