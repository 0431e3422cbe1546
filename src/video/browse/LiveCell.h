#pragma once

#include "kit/controls/ImageView.h"
#include "kit/lists/TableViewCell.h"
#include "kit/text/Label.h"

// A row of the live list: the stream's picture with its start time over the lower left corner.
class LiveCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static const QString reuseIdentifier; // "LiveCell"
    static constexpr double rowHeight = 125;

    LiveCell(Style style, const QString &reuseIdentifier, QWidget *parent = nullptr);

    kit::ImageView *liveBackgroundImageView() const { return m_liveBackgroundImageView; }
    kit::Label *liveStatueLabel() const { return m_liveStatueLabel; }

protected:
    void layoutSubviews() override;

private:
    kit::ImageView *m_liveBackgroundImageView = nullptr;
    kit::Label *m_liveStatueLabel = nullptr;
};
