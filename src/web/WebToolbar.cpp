/*
 * Builds the strip under a web page: a light background, a thin top line that stretches with its
 * width, and three equal-width buttons for back, reload and forward. Back and forward start
 * disabled, and updateHistory later enables them from a web view's history.
 */
#include "web/WebToolbar.h"

#include "kit/view/Fonts.h"
#include "kit/web/WebView.h"

using namespace Qt::StringLiterals;

WebToolbar::WebToolbar(const QRectF &frame, QWidget *parent) : kit::View(frame, parent)
{
    setBackgroundColor(QColor(0xF7, 0xF7, 0xF7));
    auto *line = new kit::View(QRectF(0, 0, frame.width(), 0.5), this);
    line->setBackgroundColor(QColor(0xC8, 0xC7, 0xCC));
    kit::setAutoresizingMask(line, kit::FlexibleWidth);

    const double third = frame.width() / 3;
    // Slot 0, 1 or 2 picks which third the button fills. With a 300-wide frame, slot 1 spans x 100
    // to 200. The flexible margins and width keep the buttons in thirds when the bar resizes.
    auto make = [&](int slot, const QString &title) {
        auto *button = new kit::Button(QRectF(third * slot, 0, third, kHeight), this);
        button->setTitle(title);
        button->setTitleFont(kit::systemFont(15));
        button->setTitleColor(QColor(0x1B, 0x2A, 0x4A));
        button->setTitleColor(QColor(0xB8, 0xB8, 0xB8), kit::ControlState::Disabled);
        kit::setAutoresizingMask(button, kit::FlexibleLeftMargin | kit::FlexibleWidth | kit::FlexibleRightMargin);
        return button;
    };
    m_back = make(0, u"后退"_s);
    m_refresh = make(1, u"刷新"_s);
    m_forward = make(2, u"前进"_s);
    // No history exists yet, so only reload starts enabled.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
}

void WebToolbar::updateHistory(const kit::WebView *webView)
{
    // A null web view disables both buttons instead of being dereferenced.
    m_back->setEnabled(webView && webView->canGoBack());
    m_forward->setEnabled(webView && webView->canGoForward());
}
