#pragma once

#include "kit/core/Clock.h"
#include "kit/view/View.h"

namespace kit {

// The spinning activity indicator. Stopped, it hides itself (unless hidesWhenStopped is off);
// startAnimating shows it. It turns on kit::Clock. Takes no touches.
class ActivityIndicator : public View {
    Q_OBJECT
public:
    enum class Style { WhiteLarge, White, Gray };

    explicit ActivityIndicator(Style style = Style::White, QWidget *parent = nullptr);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    Style style() const { return m_style; }
    void setStyle(Style style);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    // 37 × 37 for the large style, 20 × 20 otherwise.
    static QSizeF sizeForStyle(Style style);
    void sizeToFit();
    // Turns so far, for tests.
    double phase() const { return m_phase; }

protected:
    void drawContent(QPainter &painter) override;
    bool drawsContent() const override { return true; }

private:
    Style m_style;
    QColor m_color;
    bool m_animating = false;
    bool m_hidesWhenStopped = true;
    double m_phase = 0;
    TimerHandle m_ticker;
};

} // namespace kit
