#pragma once

#include "kit/screens/ViewController.h"
#include "kit/view/View.h"

#include <QList>
#include <QPointer>

// What the mall's two pop-ups share: a view over the whole window that dims what lies below and
// takes every touch, panels centred in it, and the bounce they come in with. A pop-up is never
// presented as a screen: its host shows it over the key window and removes it again.
class MallPopup : public kit::ViewController {
    Q_OBJECT
public:
    explicit MallPopup(QObject *parent = nullptr);

    // Adds the pop-up's view as the topmost view of `view` (of its overlay layer for a kit window),
    // over the whole of it, and bounces its panels. Showing it again puts it on top once more and
    // starts the bounce over.
    void showInView(QWidget *view);
    // Removes the view at once; nothing happens when it is not shown.
    void dismiss();
    bool isShown() const;

    // A panel's scale over its bounce: 0.6, then 1.1 over 0.2 s, 0.9 over 0.1 s and 1.0 over 0.1 s.
    static void bounce(kit::View *panel);

protected:
    void loadView() override;
    // The panels, centred in the host and bounced together on every show.
    virtual QList<kit::View *> panels() = 0;
};
