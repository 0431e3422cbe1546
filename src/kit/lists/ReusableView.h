#pragma once

#include "kit/view/View.h"

namespace kit {

// A view a list hands out again by reuse identifier: a table's or a collection's cell, a
// collection's section header. A pooled view keeps its subviews and what they show, as the
// phone's do; the next filling sets what it needs. What must not outlive one filling goes
// through reuseContext().
class ReusableView : public View {
    Q_OBJECT
public:
    explicit ReusableView(QWidget *parent = nullptr);
    ~ReusableView() override;

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    // A context object for connections and callbacks made while filling the view for one index
    // path (connect(button, &Button::clicked, cell->reuseContext(), ...)): it is destroyed when the
    // view is reused or destroyed, so nothing set up for an earlier row can fire for a later one.
    QObject *reuseContext();
    // Called by the list right before a pooled view is handed out again. The base drops the reuse
    // context; subclasses call it.
    virtual void prepareForReuse();

protected:
    void setReuseIdentifier(const QString &identifier) { m_reuseIdentifier = identifier; }
    // How the view shows the list's selection and its highlight under a touch; the base shows neither.
    virtual void showSelected(bool selected, bool animated);
    virtual void showHighlighted(bool highlighted);

private:
    friend class ListEngine;
    QString m_reuseIdentifier;
    QString m_kind; // cell or supplementary kind, given by the list that pools it
    QObject *m_reuseContext = nullptr;
};

} // namespace kit
