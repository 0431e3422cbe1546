#pragma once

#include "kit/overlays/ButtonPopup.h"

namespace kit {

// The modal alert: a title, a message and buttons in a panel in the middle of the window. Button
// indexes are the phone's: the cancel button is 0 when there is one, the other buttons follow in
// order (from 0 without a cancel button). Two buttons sit side by side, cancel on the left; more
// are stacked with cancel at the bottom. Escape clicks cancel. The panel never grows past its
// screen: a title and message too long for it scroll above buttons that stay in sight.
class AlertView : public ButtonPopup {
    Q_OBJECT
public:
    AlertView(const QString &title, const QString &message, const QString &cancelButtonTitle = {},
              const QStringList &otherButtonTitles = {});

    QString message() const { return m_message; }
    void setMessage(const QString &message);
    int addButtonWithTitle(const QString &title) { return appendButton(title); }
    // -1 when there are no buttons besides cancel.
    int firstOtherButtonIndex() const;

    // Over the key window's screens, or over parent's window.
    void show(QWidget *parent = nullptr) { present(parent); }

    // The newest alert showing, or nullptr.
    static AlertView *current() { return newest<AlertView>(); }

protected:
    void layoutPanel() override;

private:
    QString m_message;
    class ScrollView *m_textArea = nullptr;
    class Label *m_titleLabel = nullptr;
    class Label *m_messageLabel = nullptr;
};

} // namespace kit
