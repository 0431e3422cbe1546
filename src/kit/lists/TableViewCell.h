#pragma once

#include "kit/lists/ReusableView.h"
#include "kit/view/Tween.h"

#include <QPointer>

namespace kit {

class ImageView;
class Label;
class TableView;

// A row of a table view. Screens subclass it and place their own views in contentView() (or on
// the cell itself); the standard labels exist only once asked for. A cell that goes back to its
// table's reuse pool keeps its subviews and what they show (see ReusableView).
class TableViewCell : public ReusableView {
    Q_OBJECT
public:
    enum class Style { Default, Value1, Value2, Subtitle };
    enum class SelectionStyle { None, Blue, Gray, Default };

    explicit TableViewCell(QWidget *parent = nullptr);
    TableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent = nullptr);
    ~TableViewCell() override;

    Style style() const { return m_style; }

    View *contentView() const { return m_contentView; }
    Label *textLabel();
    Label *detailTextLabel();
    // Made on first use, left of the text.
    ImageView *imageView();

    QWidget *backgroundView() const { return m_backgroundView; }
    // The cell owns the view; a replaced one is deleted.
    void setBackgroundView(QWidget *view);
    // Shown while the cell is highlighted or selected (unless the selection style is None). The
    // styles other than None make a plain grey one on first use.
    QWidget *selectedBackgroundView();
    void setSelectedBackgroundView(QWidget *view);
    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(SelectionStyle style);


    bool isSelected() const { return m_selected; }
    void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted, bool animated = false);

    // Ends the selection and the highlight as well; subclasses call it.
    void prepareForReuse() override;

protected:
    // Places the content view, the standard labels and image; runs on every resize.
    virtual void layoutSubviews();
    void resizeEvent(QResizeEvent *event) override;
    void showSelected(bool selected, bool animated) override;
    void showHighlighted(bool highlighted) override;

private:
    friend class TableView;
    void init(Style style, const QString &reuseIdentifier);
    void setSeparator(bool shown, const QColor &color, double leftInset);
    void updateSelectionBackground(bool animated);

    Style m_style = Style::Default;
    View *m_contentView = nullptr;
    Label *m_textLabel = nullptr;
    Label *m_detailTextLabel = nullptr;
    ImageView *m_imageView = nullptr;
    QPointer<QWidget> m_backgroundView;
    QPointer<QWidget> m_selectedBackgroundView;
    View *m_separator = nullptr;
    SelectionStyle m_selectionStyle = SelectionStyle::Default;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_separatorShown = false;
    double m_separatorInset = 15;
    Tween m_fade;
};

} // namespace kit
