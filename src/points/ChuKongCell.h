#pragma once

#include "kit/controls/ImageView.h"
#include "kit/lists/TableViewCell.h"
#include "kit/text/Label.h"

#include <QPointer>

// A row of the "cocounion" wall: the offer's icon, title, content and coins.
class ChuKongCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static const QString identifier; // "ChuKongCell"
    static constexpr double rowHeight = 70;

    ChuKongCell();

    kit::ImageView *logoImage() const { return m_logoImage; }
    kit::Label *title() const { return m_title; }
    kit::Label *content() const { return m_content; }
    kit::Label *coinsLabel() const { return m_coinsLabel; }

private:
    QPointer<kit::ImageView> m_logoImage;
    QPointer<kit::Label> m_title;
    QPointer<kit::Label> m_content;
    QPointer<kit::Label> m_coinsLabel;
};
