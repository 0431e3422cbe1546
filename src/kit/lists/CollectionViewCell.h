#pragma once

#include "kit/lists/CollectionReusableView.h"

#include <QPointer>

namespace kit {

// An item of a collection view. Screens place their views in contentView() (or on the cell). The
// selected background, when the cell has one, shows while the cell is highlighted or selected.
class CollectionViewCell : public CollectionReusableView {
    Q_OBJECT
public:
    explicit CollectionViewCell(QWidget *parent = nullptr);

    View *contentView() const { return m_contentView; }
    QWidget *backgroundView() const { return m_backgroundView; }
    // The cell owns these views; a replaced one is deleted.
    void setBackgroundView(QWidget *view);
    QWidget *selectedBackgroundView() const { return m_selectedBackgroundView; }
    void setSelectedBackgroundView(QWidget *view);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    // Ends the selection and highlight as well.
    void prepareForReuse() override;

    // Whether the content view paints the cell's colour under its own: nothing shows between them
    // (no background view, no selection), so the cell needs no paint of its own.
    bool contentDrawsBackground() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showSelected(bool selected, bool animated) override;
    void showHighlighted(bool highlighted) override;
    bool drawsContent() const override;

private:
    void layoutBackgrounds();
    void updateSelectionBackground();

    View *m_contentView = nullptr;
    QPointer<QWidget> m_backgroundView;
    QPointer<QWidget> m_selectedBackgroundView;
    bool m_selected = false;
    bool m_highlighted = false;
};

} // namespace kit
