#pragma once

#include "kit/controls/ImageView.h"
#include "kit/lists/TableViewCell.h"
#include "kit/text/Label.h"

#include <QPointer>

// A row of the "domob" wall, built in code: icon, name, two text lines and, on the right, a
// coloured block with the points (type 0) or an arrow (type 1). Every part sits on the cell itself.
class AdListTableViewCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static const QString identifier; // "ADCell"

    AdListTableViewCell(Style style, const QString &reuseIdentifier);

    // 0: red block with the points, no arrow; any other: blue block, no points, the arrow.
    void setCellType(int type);

    kit::ImageView *iconImageView() const { return m_iconImageView; }
    kit::Label *titleLabel() const { return m_titleLabel; }
    kit::Label *detailLabel() const { return m_detailLabel; }
    kit::Label *ruleLabel() const { return m_ruleLabel; }
    kit::Label *pointLabel() const { return m_pointLabel; }
    // Made, never shown.
    kit::Label *unitLabel() const { return m_unitLabel; }
    kit::View *leftView() const { return m_leftView; }
    kit::ImageView *arrowImage() const { return m_arrowImage; }

private:
    QPointer<kit::ImageView> m_iconImageView;
    QPointer<kit::Label> m_titleLabel;
    QPointer<kit::Label> m_detailLabel;
    QPointer<kit::Label> m_ruleLabel;
    QPointer<kit::Label> m_pointLabel;
    QPointer<kit::Label> m_unitLabel;
    QPointer<kit::View> m_leftView;
    QPointer<kit::ImageView> m_arrowImage;
};
