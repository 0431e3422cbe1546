/*
 * Keeps, for each Context, the one TextInput that holds the keyboard, and moves that role between
 * inputs. becomeFirstResponder and resignFirstResponder update the shared responder pointer, move
 * the Qt focus on the editor, emit editingDidBegin and editingDidEnd, and post Show, Change or
 * Hide keyboard transitions. The event filter that attachEditor installs turns mouse presses,
 * focus changes and the return key in the editor into those calls. allowChange reduces a before
 * and after text to one replaced range for the ShouldChange veto. Show, hide and enable changes
 * keep the role in step with whether the input can be used.
 */
#include "kit/text/TextInput.h"

#include "kit/core/Context.h"
#include "kit/view/Fonts.h"
#include "kit/text/Keyboard.h"
#include "kit/view/TextMetrics.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>

namespace kit {

namespace {
// The current context's input that has the keyboard.
struct Responder {
    // A QPointer, so an input destroyed without resigning reads as null instead of dangling.
    QPointer<TextInput> input;
};

QPointer<TextInput> &responder()
{
    return Context::current().service<Responder>().input;
}

// Walks up from widget, itself included, through its parents and returns the nearest TextInput;
// null when widget is null or no ancestor is an input.
TextInput *inputOwning(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *input = qobject_cast<TextInput *>(w))
            return input;
    return nullptr;
}
} // namespace

// Null when no input has the keyboard or the one that had it was destroyed.
TextInput *firstResponder()
{
    return responder().data();
}

// Resigns only when the responder is view itself or lies inside it. Returns false with no
// responder, a null view, or a responder outside view's subtree.
bool endEditing(QWidget *view)
{
    TextInput *current = responder().data();
    if (!current || !view || (current != view && !view->isAncestorOf(current)))
        return false;
    current->resignFirstResponder();
    return true;
}

TextInput::TextInput(QWidget *parent) : View(parent)
{
    setFont(systemFont(17));
}

TextInput::~TextInput()
{
    // The QPointer would clear itself anyway, but then no Hide would be posted for the keyboard
    // this input was showing. Without a Context there is no responder to check.
    if (Context::exists() && responder() == this) {
        responder() = nullptr;
        keyboard::detail::post(keyboard::detail::Transition::Hide, window());
    }
}

void TextInput::attachEditor(QWidget *editor)
{
    // This puts the editor's presses, focus changes and keys through eventFilter; the colour is
    // applied once the editor exists.
    editor->installEventFilter(this);
    applyTextColor();
}

bool TextInput::isFirstResponder() const
{
    return responder() == this;
}

// The checks run in order: already responder gives true, disabled gives false, and not yet visible
// records a pending request that showEvent retries. The responder is set before the previous input
// ends editing, so that input's editingDidEnd handler already sees the new responder and can pass
// the keyboard on.
bool TextInput::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!isEnabled())
        return false;
    if (!isVisible()) {
        m_focusPending = true;
        return false;
    }
    m_focusPending = false;
    QPointer<TextInput> previous = responder();
    responder() = this;
    if (previous)
        previous->endEditingState();
    if (responder() != this) // a did-end handler moved the focus on
        return false;
    m_editing = true;
    if (QWidget *edit = editor())
        edit->setFocus(Qt::OtherFocusReason);
    // As on the phone, the input hears that editing began before the keyboard notifications go out.
    QPointer<TextInput> self(this);
    Q_EMIT editingDidBegin();
    if (self && responder() == this)
        keyboard::detail::post(previous ? keyboard::detail::Transition::Change : keyboard::detail::Transition::Show,
                               window());
    return true;
}

bool TextInput::resignFirstResponder()
{
    // Clearing the pending flag first cancels a request that is waiting for show, even when this
    // input is not the responder. The method always returns true.
    m_focusPending = false;
    if (!isFirstResponder())
        return true;
    // The responder is cleared before clearFocus, so the FocusOut it sends finds isFirstResponder
    // false and does not enter this method again.
    responder() = nullptr;
    if (QWidget *edit = editor(); edit && edit->hasFocus())
        edit->clearFocus();
    keyboard::detail::post(keyboard::detail::Transition::Hide, window());
    endEditingState();
    return true;
}

void TextInput::endEditingState()
{
    // The guard gives one editingDidEnd per editingDidBegin. m_editing stays false when a previous
    // input's handler moved the keyboard before this one began.
    if (!m_editing)
        return;
    m_editing = false;
    Q_EMIT editingDidEnd();
}

void TextInput::setText(const QString &text)
{
    replaceText(boundedText(text));
}

bool TextInput::allowChange(const QString &before, const QString &after) const
{
    // Common prefix and suffix are trimmed, and the suffix is capped at shorter minus prefix so
    // the two never overlap. Example: "hello" to "help!" gives prefix 3 and suffix 0, so position
    // 3, removed 2 ("lo"), inserted "p!". "aa" to "aaa" gives prefix 2 and suffix 0, an insertion
    // of "a" at 2. Counts are in QChar units.
    if (!m_shouldChange || before == after)
        return true;
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(before.size(), after.size());
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const qsizetype removed = before.size() - prefix - suffix;
    const QString inserted = after.mid(prefix, after.size() - prefix - suffix);
    return m_shouldChange(before, int(prefix), int(removed), inserted);
}

void TextInput::setTextColor(const QColor &color)
{
    m_textColor = color;
    applyTextColor();
}

bool TextInput::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    QWidget *edit = editor();
    // The editor and its parts (a scroll area's viewport takes its mouse presses).
    if (!widget || !edit || (widget != edit && !edit->isAncestorOf(widget)))
        return View::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (!isFirstResponder())
            becomeFirstResponder();
        break;
    case QEvent::FocusIn: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (!isFirstResponder() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            becomeFirstResponder();
        break;
    }
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (isFirstResponder() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // The focus went to another input: that is a move, not a hide and a show.
            if (TextInput *next = inputOwning(QApplication::focusWidget()); next && next != this)
                next->becomeFirstResponder();
            else
                resignFirstResponder();
        }
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Only a handled return key is swallowed; otherwise the key reaches the editor as usual.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && handleReturnKey())
            return true;
        break;
    }
    default:
        break;
    }
    return View::eventFilter(watched, event);
}

void TextInput::showEvent(QShowEvent *event)
{
    View::showEvent(event);
    // Retries a becomeFirstResponder that was called while the input was hidden.
    if (m_focusPending)
        becomeFirstResponder();
}

void TextInput::hideEvent(QHideEvent *event)
{
    View::hideEvent(event);
    // An input taken off the screen gives the keyboard up; a minimised window keeps it.
    if (!event->spontaneous() && isFirstResponder())
        resignFirstResponder();
}

void TextInput::changeEvent(QEvent *event)
{
    View::changeEvent(event);
    // A responder that gets disabled gives up the keyboard.
    if (event->type() == QEvent::EnabledChange && !isEnabled() && isFirstResponder())
        resignFirstResponder();
}

} // namespace kit
