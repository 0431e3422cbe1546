/*
 * Wraps a QPlainTextEdit as a TextInput and keeps m_committed as the last accepted text. Text from
 * code goes through replaceText with m_programmatic set, so onContentsChanged ignores the change
 * it causes. A user change is checked with allowChange against m_committed, then either recorded
 * and reported or rolled back. The editor fills the view and is resized with it.
 */
#include "kit/text/TextView.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace kit {

TextView::TextView(QWidget *parent) : TextInput(parent)
{
    m_edit = new QPlainTextEdit(this);
    // With no frame and a transparent base, the view's own background shows behind the text.
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->viewport()->setAutoFillBackground(false);
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(palette);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->document()->setDocumentMargin(4);
    connect(m_edit, &QPlainTextEdit::textChanged, this, &TextView::onContentsChanged);
    attachEditor(m_edit);
    // The viewport receives the mouse presses, so it is filtered too, and a click on the text
    // makes this view the responder.
    m_edit->viewport()->installEventFilter(this);
    m_edit->setGeometry(rect());
}

TextView::TextView(const QRectF &frame, QWidget *parent) : TextView(parent)
{
    setFrame(frame);
}

TextView::~TextView()
{
    // The editor's last signals must not reach a half-destroyed view.
    disconnect(m_edit, nullptr, this, nullptr);
}

QWidget *TextView::editor() const
{
    return m_edit;
}

QString TextView::text() const
{
    return m_edit->toPlainText();
}

void TextView::replaceText(const QString &text)
{
    m_programmatic = true;
    m_edit->setPlainText(text);
    m_programmatic = false;
    // Read back from the editor, so a later comparison with toPlainText matches exactly.
    m_committed = m_edit->toPlainText();
    applyAlignment();
}

void TextView::setTextAlignment(Qt::Alignment alignment)
{
    // Only the horizontal flags are kept; vertical bits are dropped.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    applyAlignment();
}

void TextView::applyAlignment()
{
    QTextOption option = m_edit->document()->defaultTextOption();
    option.setAlignment(m_alignment);
    m_edit->document()->setDefaultTextOption(option);
}

bool TextView::isEditable() const
{
    return !m_edit->isReadOnly();
}

void TextView::setEditable(bool editable)
{
    m_edit->setReadOnly(!editable);
    // Read-only keeps mouse selection, so the text can still be copied.
    m_edit->setTextInteractionFlags(editable ? Qt::TextEditorInteraction : Qt::TextSelectableByMouse);
}

void TextView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
    m_edit->setVerticalScrollBarPolicy(enabled ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TextView::applyTextColor()
{
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Text, textColor());
    m_edit->setPalette(palette);
}

void TextView::onContentsChanged()
{
    if (m_programmatic)
        return;
    const QString now = m_edit->toPlainText();
    if (now == m_committed)
        return;
    // The cursor is moved back by how much the text grew. Example: "abc" to "aXbc" with the cursor
    // at 2 gives 2 - 1 = 1. "abcd" with a backspace at 3 gives "abd", cursor 2, so 2 + 1 = 3. The
    // result is clamped to 0 through the committed length.
    if (!allowChange(m_committed, now)) {
        const int position = m_edit->textCursor().position();
        m_programmatic = true;
        m_edit->setPlainText(m_committed);
        m_programmatic = false;
        applyAlignment();
        QTextCursor cursor = m_edit->textCursor();
        cursor.setPosition(std::clamp(position - int(now.size() - m_committed.size()), 0, int(m_committed.size())));
        m_edit->setTextCursor(cursor);
        return;
    }
    // Only accepted user edits move m_committed and emit editingChanged.
    m_committed = now;
    Q_EMIT editingChanged(now);
}

void TextView::resizeEvent(QResizeEvent *event)
{
    TextInput::resizeEvent(event);
    m_edit->setGeometry(rect());
}

} // namespace kit
