/*
 * Drives the load-more state machine from the scroll view's calls. Scrolling to the bottom during
 * a drag moves it from Stopped to Triggered. The end of that drag moves it to Loading and emits
 * triggered. Scrolling back above the bottom, stopAnimating() or disabling returns it to Stopped,
 * and the spinner animates only in Loading.
 */
#include "kit/lists/LoadMoreControl.h"

#include "kit/lists/ScrollView.h"

#include <QEvent>

using namespace Qt::StringLiterals;

namespace kit {

LoadMoreControl::LoadMoreControl(ScrollView *scrollView) : View(scrollView)
{
    setObjectName(u"kit.LoadMoreControl"_s);
    setFrame(QRectF(0, 0, scrollView ? scrollView->width() : 0, kHeight));
    m_spinner = new ActivityIndicator(ActivityIndicator::Style::Gray, this);
    if (scrollView)
        scrollView->setLoadMoreControl(this);
}

ScrollView *LoadMoreControl::scrollView() const
{
    return qobject_cast<ScrollView *>(parentWidget());
}

void LoadMoreControl::startAnimating()
{
    setState(State::Loading);
}

void LoadMoreControl::stopAnimating()
{
    setState(State::Stopped);
}

double LoadMoreControl::threshold() const
{
    ScrollView *scroll = scrollView();
    if (!scroll)
        return 0;
    // The offset at which the content's bottom meets the view's: content 1000 high in a view 400
    // high gives 600.
    return scroll->contentSize().height() - scroll->height();
}

void LoadMoreControl::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    if (state == State::Loading)
        m_spinner->startAnimating();
    else
        m_spinner->stopAnimating();
}

void LoadMoreControl::scrollViewDidScroll()
{
    ScrollView *scroll = scrollView();
    if (!scroll || !isOn())
        return;
    const double y = scroll->contentOffset().y();
    // Above the bottom even a running load drops back to Stopped, so the next drag can trigger it
    // again.
    if (y < threshold()) {
        if (m_state != State::Stopped)
            setState(State::Stopped);
    } else if (m_state == State::Stopped && scroll->isDragging() && y > scroll->minimumContentOffset().y()) {
        setState(State::Triggered);
    }
}

void LoadMoreControl::scrollViewDidEndDragging()
{
    if (m_state != State::Triggered || !isOn())
        return;
    setState(State::Loading);
    Q_EMIT triggered();
}

void LoadMoreControl::changeEvent(QEvent *event)
{
    View::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    if (!isOn())
        setState(State::Stopped);
    // The band's height depends on whether the control is on, so the scroll view recomputes its
    // insets.
    if (ScrollView *scroll = scrollView())
        scroll->controlsChangedInsets();
}

void LoadMoreControl::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    const QSizeF size = m_spinner->frame().size();
    m_spinner->setFrame(QRectF(QPointF(width() - size.width(), height() - size.height()) / 2, size));
}

} // namespace kit
