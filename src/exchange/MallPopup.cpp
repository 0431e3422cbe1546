/*
 * Provides the shared base of the mall's pop-ups: a dimming root view placed over a host widget,
 * panels centred in it, and a three-step scale bounce played on each panel every time it is shown.
 */
#include "exchange/MallPopup.h"

#include "kit/screens/Window.h"
#include "kit/view/Animation.h"

namespace {

QTransform scale(double factor)
{
    return QTransform::fromScale(factor, factor);
}

} // namespace

MallPopup::MallPopup(QObject *parent) : kit::ViewController(parent) {}

void MallPopup::loadView()
{
    // The root starts at 320 × 568 with black at alpha 102; showInView resizes it to the host on
    // every show.
    auto *root = new kit::View(QRectF(0, 0, 320, 568));
    root->setBackgroundColor(QColor(0, 0, 0, 102));
    setView(root);
}

void MallPopup::showInView(QWidget *view)
{
    // A kit window puts the pop-up on its overlay layer rather than on the window itself.
    if (auto *window = qobject_cast<kit::Window *>(view))
        view = window->overlayLayer();
    if (!view)
        return;
    kit::View *root = this->view();
    // The view is reparented only when it has another parent; raise() then puts it on top even
    // when it was already there.
    if (root->parentWidget() != view)
        root->setParent(view);
    const QSizeF size = kit::frameOf(view).size();
    root->setFrame(QRectF(QPointF(0, 0), size));
    for (kit::View *panel : panels()) {
        QRectF frame = panel->frame();
        // Each panel keeps its size and is centred in the host; in a 320 × 568 host its centre
        // goes to (160, 284).
        frame.moveCenter(QPointF(size.width() / 2, size.height() / 2));
        panel->setFrame(frame);
    }
    root->show();
    root->raise();
    for (kit::View *panel : panels())
        bounce(panel);
}

void MallPopup::dismiss()
{
    if (isShown())
        kit::View::removeFromSuperview(view());
}

bool MallPopup::isShown() const
{
    // A pop-up counts as shown while its loaded view has a parent; const_cast is needed because
    // view() is not const.
    return isViewLoaded() && const_cast<MallPopup *>(this)->view()->parentWidget();
}

void MallPopup::bounce(kit::View *panel)
{
    if (!panel)
        return;
    // Running animations are removed and the 0.6 start scale is set without animation, so a
    // repeated show restarts the bounce from 0.6.
    kit::Animation::removeAllAnimations(panel);
    kit::Animation::performWithoutAnimation([panel] { panel->setTransform(scale(0.6)); });
    // Each step is the panel's own animation: its completion runs only while the panel is there.
    const auto step = [panel](double factor) { panel->setTransform(scale(factor)); };
    // Each next step starts only when the previous one finished, so an interrupted bounce stops
    // where it was.
    kit::Animation::animate(panel, 0.2, [step] { step(1.1); }, [panel, step](bool finished) {
        if (!finished)
            return;
        kit::Animation::animate(panel, 0.1, [step] { step(0.9); }, [panel, step](bool finished) {
            if (finished)
                kit::Animation::animate(panel, 0.1, [step] { step(1.0); });
        });
    });
}
