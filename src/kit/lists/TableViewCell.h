#pragma once

#include "kit/view/Tween.h"
#include "kit/view/View.h"

#include <QPointer>

namespace kit {

class ImageView;
class Label;
class TableView;

// A row of a table view. Screens subclass it and place their own views in contentView() (or on
// the cell itself); the standard labels exist only once asked for. A cell that goes back to its
// table's reuse pool keeps its subviews and what they show, as the phone's cells do; the next
// filling sets what it needs. What must not outlive one filling goes through reuseContext().
class TableViewCell : public View {
    Q_OBJECT
public:
    enum class Style { Default, Value1, Value2, Subtitle };
    enum class SelectionStyle { None, Blue, Gray, Default };
    enum class AccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };

    explicit TableViewCell(QWidget *parent = nullptr);
    TableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent = nullptr);
    ~TableViewCell() override;

    Style style() const { return m_style; }
    QString reuseIdentifier() const { return m_reuseIdentifier; }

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

    AccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(AccessoryType type);
    QWidget *accessoryView() const { return m_accessoryView; }
    // Takes the place of the accessory type's mark, right of the content. The cell owns it.
    void setAccessoryView(QWidget *view);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted, bool animated = false);

    // A context object for connections and callbacks made while filling the cell for one row
    // (connect(button, &Button::clicked, cell->reuseContext(), ...)): it is destroyed when the
    // cell is reused or destroyed, so nothing set up for an earlier row can fire for a later one.
    QObject *reuseContext();

    // Called by the table right before a pooled cell is handed out again. The base ends the
    // selection and highlight and drops the reuse context; subclasses call it.
    virtual void prepareForReuse();

protected:
    // Places the content view, the standard labels, image and accessory; runs on every resize.
    virtual void layoutSubviews();
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TableView;
    void init(Style style, const QString &reuseIdentifier);
    void setSeparator(bool shown, const QColor &color, double leftInset);
    void updateSelectionBackground(bool animated);
    void setReuseIdentifier(const QString &identifier) { m_reuseIdentifier = identifier; }

    Style m_style = Style::Default;
    QString m_reuseIdentifier;
    View *m_contentView = nullptr;
    Label *m_textLabel = nullptr;
    Label *m_detailTextLabel = nullptr;
    ImageView *m_imageView = nullptr;
    QPointer<QWidget> m_backgroundView;
    QPointer<QWidget> m_selectedBackgroundView;
    QPointer<QWidget> m_accessoryView;
    View *m_accessoryMark = nullptr;
    View *m_separator = nullptr;
    SelectionStyle m_selectionStyle = SelectionStyle::Default;
    AccessoryType m_accessoryType = AccessoryType::None;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_separatorShown = false;
    double m_separatorInset = 15;
    QObject *m_reuseContext = nullptr;
    Tween m_fade;
};

} // namespace kit
