#pragma once

#include "kit/controls/Button.h"
#include "kit/screens/ViewController.h"

#include <QPointer>
#include <QString>

#include <functional>

namespace kit {

// The plain screen the offer-wall stand-ins show where a network's own wall would be: a bar with
// the wall's title and a close button, and a few sample tasks. Closing runs willClose, dismisses
// the screen, and runs didClose once it is gone, as the SDKs report the two moments.
class OfferWallScreen : public ViewController {
    Q_OBJECT
public:
    explicit OfferWallScreen(const QString &title, QObject *parent = nullptr);
    ~OfferWallScreen() override;

    QString wallTitle() const { return m_title; }
    void setWillClose(std::function<void()> handler) { m_willClose = std::move(handler); }
    void setDidClose(std::function<void()> handler) { m_didClose = std::move(handler); }

    // Loads the view.
    Button *closeButton();
    // What the close button does; a second call while closing does nothing.
    void close();

    // Presents a new wall over presenter, or over the key window's topmost screen when it is null.
    // Returns the wall (parentless until presented), or nullptr when nothing could present it.
    static OfferWallScreen *present(const QString &title, ViewController *presenter,
                                    std::function<void()> didShow = {});
    // The screen that presents nothing, up the key window's chain of presented screens.
    static ViewController *topmostScreen();
    // The newest wall on screen, or nullptr.
    static OfferWallScreen *current();

protected:
    void viewDidLoad() override;

private:
    void closeTapped(Button *sender);

    QString m_title;
    QPointer<Button> m_closeButton;
    std::function<void()> m_willClose;
    std::function<void()> m_didClose;
    bool m_closing = false;
};

} // namespace kit
