#pragma once

#include "kit/text/TextInput.h"

class QLineEdit;

namespace kit {

// A one-line text input over a QLineEdit. The return key asks shouldReturn (default yes), then
// emits returnPressed; with resignsFirstResponderOnReturn (a scene's "did end on exit" wiring) the
// field then gives the keyboard up unless the handler already moved it. setText from code is not
// vetoed and emits no editingChanged.
class TextField : public TextInput {
    Q_OBJECT
public:
    enum class BorderStyle { None, Line, Bezel, RoundedRect };
    enum class ClearButtonMode { Never, WhileEditing, UnlessEditing, Always };
    enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, EmailAddress, DecimalPad };
    enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };

    explicit TextField(QWidget *parent = nullptr);
    explicit TextField(const QRectF &frame, QWidget *parent = nullptr);
    ~TextField() override;

    QString text() const override;
    QString placeholder() const;
    void setPlaceholder(const QString &placeholder);
    Qt::Alignment textAlignment() const;
    void setTextAlignment(Qt::Alignment alignment);
    bool isSecureTextEntry() const;
    void setSecureTextEntry(bool secure);
    void setKeyboardType(KeyboardType type);
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }
    void setClearButtonMode(ClearButtonMode mode);
    void setBorderStyle(BorderStyle style);

    void setShouldReturn(std::function<bool(TextField *)> fn) { m_shouldReturn = std::move(fn); }
    bool resignsFirstResponderOnReturn() const { return m_resignOnReturn; }
    void setResignsFirstResponderOnReturn(bool resigns) { m_resignOnReturn = resigns; }

    QLineEdit *lineEdit() const { return m_edit; }
    QWidget *editor() const override;

Q_SIGNALS:
    void returnPressed();

protected:
    void replaceText(const QString &text) override;
    void applyTextColor() override;
    bool handleReturnKey() override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    class Veto;
    void updateClearButton();
    void layoutEditor();

    QLineEdit *m_edit = nullptr;
    Veto *m_veto = nullptr;
    KeyboardType m_keyboardType = KeyboardType::Default;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
    ClearButtonMode m_clearButtonMode = ClearButtonMode::Never;
    BorderStyle m_borderStyle = BorderStyle::None;
    std::function<bool(TextField *)> m_shouldReturn;
    bool m_resignOnReturn = false;
};

} // namespace kit
