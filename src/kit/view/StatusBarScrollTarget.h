#pragma once

class QWidget;

namespace kit {

// A view that the phone's status-bar tap scrolls back to its top: the scroll views of the lists.
// The window owns the status bar and knows nothing of lists; it reaches them through this.
class StatusBarScrollTarget {
public:
    virtual ~StatusBarScrollTarget() = default;
    // Whether a tap may scroll this view now (it is shown and scrollsToTop).
    virtual bool takesStatusBarTap() const = 0;
    virtual void scrollToTop(bool animated) = 0;

    // The tap: scrolls to the top the one target of the window that takes it; does nothing when
    // there are none or several. True when it scrolled.
    static bool scrollToTopInWindow(QWidget *window);
};

} // namespace kit
