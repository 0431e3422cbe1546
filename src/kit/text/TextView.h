#pragma once

#include "kit/text/TextInput.h"

class QPlainTextEdit;

namespace kit {

// A multi-line text input (or, not editable, a scrolling text) over a QPlainTextEdit. A user edit
// that the veto refuses is rolled back whole, cursor included.
class TextView : public TextInput {
    Q_OBJECT
public:
    explicit TextView(QWidget *parent = nullptr);
    explicit TextView(const QRectF &frame, QWidget *parent = nullptr);
    ~TextView() override;

    QString text() const override;
    Qt::Alignment textAlignment() const { return m_alignment; }
    void setTextAlignment(Qt::Alignment alignment);
    bool isEditable() const;
    void setEditable(bool editable);
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);

    QPlainTextEdit *plainTextEdit() const { return m_edit; }
    QWidget *editor() const override;

protected:
    void replaceText(const QString &text) override;
    void applyTextColor() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onContentsChanged();
    void applyAlignment();

    QPlainTextEdit *m_edit = nullptr;
    QString m_committed;
    bool m_programmatic = false;
    bool m_scrollEnabled = true;
    Qt::Alignment m_alignment = Qt::AlignLeft;
};

} // namespace kit
