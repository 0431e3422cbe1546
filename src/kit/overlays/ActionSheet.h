#pragma once

#include "kit/overlays/ButtonPopup.h"

namespace kit {

// The action sheet: buttons rising from the bottom of the window. Button indexes are the phone's:
// the destructive button is 0 when there is one, the other buttons follow in order and the cancel
// button comes last. Escape clicks cancel.
class ActionSheet : public ButtonPopup {
    Q_OBJECT
public:
    enum class Style { Default, BlackTranslucent, BlackOpaque };

    ActionSheet(const QString &title, const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
                const QStringList &otherButtonTitles);

    // -1 when there is none.
    int destructiveButtonIndex() const { return m_destructiveIndex; }
    int firstOtherButtonIndex() const { return m_firstOtherIndex; }
    Style actionSheetStyle() const { return m_style; }
    void setActionSheetStyle(Style style);

    // Over view's window (the key window when nullptr).
    void showInView(QWidget *view) { present(view); }

    // The newest action sheet showing, or nullptr.
    static ActionSheet *current() { return newest<ActionSheet>(); }

protected:
    void layoutPanel() override;

private:
    class Label *m_titleLabel = nullptr;
    int m_destructiveIndex = -1;
    int m_firstOtherIndex = -1;
    Style m_style = Style::Default;
};

} // namespace kit
