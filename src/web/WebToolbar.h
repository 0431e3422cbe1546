#pragma once

#include "kit/controls/Button.h"
#include "kit/view/View.h"

#include <QPointer>

namespace kit {
class WebView;
}

// The toolbar under a web page: back, reload, forward.
class WebToolbar : public kit::View {
    Q_OBJECT
public:
    static constexpr double kHeight = 44;

    explicit WebToolbar(const QRectF &frame, QWidget *parent = nullptr);

    kit::Button *back() const { return m_back; }
    kit::Button *refresh() const { return m_refresh; }
    kit::Button *forward() const { return m_forward; }
    // back and forward enabled as the page's history allows.
    void updateHistory(const kit::WebView *webView);

private:
    QPointer<kit::Button> m_back;
    QPointer<kit::Button> m_refresh;
    QPointer<kit::Button> m_forward;
};
