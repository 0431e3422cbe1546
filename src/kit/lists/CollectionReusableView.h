#pragma once

#include "kit/view/View.h"

namespace kit {

class CollectionView;

// A view that a collection view hands out by reuse identifier: its cells and section headers.
// A pooled view keeps its subviews and what they show; what must not outlive one filling goes
// through reuseContext().
class CollectionReusableView : public View {
    Q_OBJECT
public:
    explicit CollectionReusableView(QWidget *parent = nullptr);
    ~CollectionReusableView() override;

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    // A context for connections made while filling the view for one index path: destroyed when
    // the view is reused or destroyed.
    QObject *reuseContext();
    // Called right before a pooled view is handed out again; subclasses call the base.
    virtual void prepareForReuse();

private:
    friend class CollectionView;
    QString m_reuseIdentifier;
    QObject *m_reuseContext = nullptr;
};

} // namespace kit
