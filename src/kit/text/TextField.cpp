/*
 * A text field built on a QLineEdit placed inside the view. Each user edit passes a validator that
 * asks allowChange with the last committed text and the proposed one, and a refused edit is
 * undone; replaceText skips that check. The field maps its keyboard type, secure entry, alignment
 * and clear button onto the line edit, and draws its own border around it.
 */
#include "kit/text/TextField.h"

#include "kit/view/TextMetrics.h"

#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QValidator>

namespace kit {

// Every user edit of a QLineEdit passes its validator with the text it would make; an Invalid
// answer undoes the edit whole. Text set from code is let through.
class TextField::Veto : public QValidator {
public:
    Veto(TextField *field) : QValidator(field), m_field(field) {}

    State validate(QString &input, int &) const override
    {
        if (m_programmatic)
            return Acceptable;
        // m_committed is the text before the edit and input the text it would become.
        return m_field->allowChange(m_committed, input) ? Acceptable : Invalid;
    }

    bool m_programmatic = false;
    QString m_committed;

private:
    TextField *m_field;
};

TextField::TextField(QWidget *parent) : TextInput(parent)
{
    m_edit = new QLineEdit(this);
    m_edit->setFrame(false);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = m_edit->palette();
    // A transparent base lets the view's own background show through the line edit.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::PlaceholderText, QColor(178, 178, 178));
    m_edit->setPalette(palette);
    m_veto = new Veto(this);
    m_edit->setValidator(m_veto);
    // Every change, by the user or from code, becomes the committed text the next edit is judged
    // against.
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_veto->m_committed = text; });
    // textEdited fires only for user edits, so editingChanged does not report replaceText.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) { Q_EMIT editingChanged(text); });
    attachEditor(m_edit);
    layoutEditor();
    // Begin and end of editing switch the clear button for the WhileEditing and UnlessEditing
    // modes.
    connect(this, &TextInput::editingDidBegin, this, &TextField::updateClearButton);
    connect(this, &TextInput::editingDidEnd, this, &TextField::updateClearButton);
}

TextField::TextField(const QRectF &frame, QWidget *parent) : TextField(parent)
{
    setFrame(frame);
}

TextField::~TextField() = default;

QWidget *TextField::editor() const
{
    return m_edit;
}

QString TextField::text() const
{
    return m_edit->text();
}

void TextField::replaceText(const QString &text)
{
    // The flag makes the validator accept anything during setText; the committed text is then
    // taken from what the line edit holds.
    m_veto->m_programmatic = true;
    m_edit->setText(text);
    m_veto->m_programmatic = false;
    m_veto->m_committed = m_edit->text();
}

QString TextField::placeholder() const
{
    return m_edit->placeholderText();
}

void TextField::setPlaceholder(const QString &placeholder)
{
    m_edit->setPlaceholderText(boundedText(placeholder));
}

Qt::Alignment TextField::textAlignment() const
{
    return m_edit->alignment() & Qt::AlignHorizontal_Mask;
}

void TextField::setTextAlignment(Qt::Alignment alignment)
{
    // Vertical alignment is always centred; only the horizontal part comes from the caller.
    m_edit->setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}

bool TextField::isSecureTextEntry() const
{
    return m_edit->echoMode() == QLineEdit::Password;
}

void TextField::setSecureTextEntry(bool secure)
{
    m_edit->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
    Qt::InputMethodHints hints = m_edit->inputMethodHints();
    // Secure entry also marks input as sensitive and turns off prediction.
    hints.setFlag(Qt::ImhSensitiveData, secure);
    hints.setFlag(Qt::ImhNoPredictiveText, secure);
    m_edit->setInputMethodHints(hints);
}

void TextField::setKeyboardType(KeyboardType type)
{
    m_keyboardType = type;
    // Every type hint is cleared first so switching types leaves no old hint; DecimalPad and
    // NumbersAndPunctuation share one hint and Default adds none.
    Qt::InputMethodHints hints = m_edit->inputMethodHints()
                                 & ~(Qt::ImhDigitsOnly | Qt::ImhFormattedNumbersOnly | Qt::ImhDialableCharactersOnly
                                     | Qt::ImhEmailCharactersOnly | Qt::ImhUrlCharactersOnly | Qt::ImhLatinOnly);
    switch (type) {
    case KeyboardType::NumberPad: hints |= Qt::ImhDigitsOnly; break;
    case KeyboardType::DecimalPad:
    case KeyboardType::NumbersAndPunctuation: hints |= Qt::ImhFormattedNumbersOnly; break;
    case KeyboardType::PhonePad: hints |= Qt::ImhDialableCharactersOnly; break;
    case KeyboardType::EmailAddress: hints |= Qt::ImhEmailCharactersOnly; break;
    case KeyboardType::URL: hints |= Qt::ImhUrlCharactersOnly; break;
    case KeyboardType::ASCIICapable: hints |= Qt::ImhLatinOnly; break;
    case KeyboardType::Default: break;
    }
    m_edit->setInputMethodHints(hints);
}

void TextField::setClearButtonMode(ClearButtonMode mode)
{
    m_clearButtonMode = mode;
    updateClearButton();
}

void TextField::updateClearButton()
{
    bool shown = false;
    switch (m_clearButtonMode) {
    case ClearButtonMode::Never: shown = false; break;
    case ClearButtonMode::Always: shown = true; break;
    case ClearButtonMode::WhileEditing: shown = isEditing(); break;
    case ClearButtonMode::UnlessEditing: shown = !isEditing(); break;
    }
    m_edit->setClearButtonEnabled(shown);
}

void TextField::setBorderStyle(BorderStyle style)
{
    m_borderStyle = style;
    layoutEditor();
    update();
}

void TextField::applyTextColor()
{
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Text, textColor());
    m_edit->setPalette(palette);
}

bool TextField::handleReturnKey()
{
    // A shouldReturn callback that answers false stops the return; every path reports the key as
    // handled.
    if (m_shouldReturn && !m_shouldReturn(this))
        return true;
    // A slot on returnPressed may delete the field, so it resigns only if it still exists.
    QPointer<TextField> self(this);
    Q_EMIT returnPressed();
    if (self && m_resignOnReturn && isFirstResponder())
        resignFirstResponder();
    return true;
}

void TextField::layoutEditor()
{
    // A bordered field keeps the editor 7 points in from each side; the full height is always
    // used.
    const double inset = m_borderStyle == BorderStyle::None ? 0 : 7;
    m_edit->setGeometry(QRectF(rect()).adjusted(inset, 0, -inset, 0).toRect());
}

void TextField::resizeEvent(QResizeEvent *event)
{
    TextInput::resizeEvent(event);
    layoutEditor();
}

void TextField::paintEvent(QPaintEvent *event)
{
    if (m_borderStyle == BorderStyle::None) {
        TextInput::paintEvent(event);
        return;
    }
    QPainter painter(this);
    paintBackground(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts one-pixel lines on pixel centres so they stay sharp and inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QColor(m_borderStyle == BorderStyle::Line ? Qt::black : Qt::lightGray));
    if (m_borderStyle == BorderStyle::RoundedRect) {
        // A rounded field is filled with the background colour, or white when that is fully
        // transparent; other bordered styles draw only an outline.
        painter.setBrush(backgroundColor().alpha() ? backgroundColor() : QColor(Qt::white));
        painter.drawRoundedRect(box, 5, 5);
    } else {
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
    }
}

} // namespace kit
