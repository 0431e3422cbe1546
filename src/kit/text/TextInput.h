#pragma once

#include "kit/view/View.h"

#include <functional>

namespace kit {

// What the text field and the text view share: being the first responder (the one input that has
// the keyboard; see Keyboard.h), the editing signals and the change veto. Taking the Qt focus by a
// click or the tab key makes an input the first responder; so does becomeFirstResponder().
class TextInput : public View {
    Q_OBJECT
public:
    // Asked before a user edit lands: current text, the position and removed length of the
    // replaced range (UTF-16 units) and the text put there. False refuses the whole edit.
    using ShouldChange = std::function<bool(const QString &current, int position, int removedLength,
                                            const QString &inserted)>;

    ~TextInput() override;

    // Takes the keyboard. Before the input is on screen, the request waits until it is shown.
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;
    bool isEditing() const { return m_editing; }

    void setShouldChange(ShouldChange fn) { m_shouldChange = std::move(fn); }

    virtual QString text() const = 0;
    // Text from code (often the site's) is bounded as every laid-out text is (TextMetrics.h): a
    // huge text, or one without a place to break, would hold the UI thread in the editor's layout.
    void setText(const QString &text);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);

    // The Qt widget that edits the text.
    virtual QWidget *editor() const = 0;

Q_SIGNALS:
    void editingDidBegin();
    void editingDidEnd();
    // A change made by the user (not by setText).
    void editingChanged(const QString &text);

protected:
    explicit TextInput(QWidget *parent = nullptr);
    // Subclasses call it once their editor exists.
    void attachEditor(QWidget *editor);
    // Whether the edit turning before into after may land (asks the veto).
    bool allowChange(const QString &before, const QString &after) const;
    // Puts a text from code into the editor, unvetoed and unreported.
    virtual void replaceText(const QString &text) = 0;
    virtual void applyTextColor() = 0;
    // The return key in the editor; true when it was handled.
    virtual bool handleReturnKey() { return false; }

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void endEditingState();

    ShouldChange m_shouldChange;
    QColor m_textColor = Qt::black;
    bool m_editing = false;
    bool m_focusPending = false;
};

} // namespace kit
