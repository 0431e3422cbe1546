#pragma once

#include "kit/controls/ActivityIndicator.h"
#include "kit/view/View.h"

namespace kit {

class ScrollView;

// Load-more (infinite scrolling) under a scroll view's content. A drag (or wheel session) that
// brings the bottom of the content into view arms it; when that drag ends it starts animating and
// emits triggered. It keeps animating until stopAnimating(), or until the content is scrolled
// back up above the bottom, so a failed load can be retried by the next drag. A pull down past
// the top never arms it. setEnabled(false) switches it off: no trigger and no band below the
// content.
class LoadMoreControl : public View {
    Q_OBJECT
public:
    enum class State { Stopped, Triggered, Loading };

    // Attaches itself to the scroll view (replacing a control it had) and is owned by it.
    explicit LoadMoreControl(ScrollView *scrollView);

    State state() const { return m_state; }
    bool isAnimating() const { return m_state == State::Loading; }
    // From code: shows the spinner without emitting triggered.
    void startAnimating();
    void stopAnimating();

    ScrollView *scrollView() const;
    static constexpr double kHeight = 60;

Q_SIGNALS:
    void triggered();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class ScrollView;
    bool isOn() const { return !testAttribute(Qt::WA_Disabled); }
    double occupiedHeight() const { return isOn() ? kHeight : 0; }
    double threshold() const;
    void scrollViewDidScroll();
    void scrollViewDidEndDragging();
    void setState(State state);

    State m_state = State::Stopped;
    ActivityIndicator *m_spinner = nullptr;
};

} // namespace kit
