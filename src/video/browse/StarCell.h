#pragma once

#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/lists/TableViewCell.h"
#include "kit/text/Label.h"

// A row of the users list: avatar, nickname, tag and the follow button along the top 40 points,
// then the achievement line and the free-text summary, which the list sizes to its text.
class StarCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static const QString reuseIdentifier; // "StarCell"
    // The summary label's place; its height follows the text.
    static constexpr double descX = 48;
    static constexpr double descY = 60;
    static constexpr double descWidth = 225;

    StarCell(Style style, const QString &reuseIdentifier, QWidget *parent = nullptr);

    kit::ImageView *userIconImageView() const { return m_userIconImageView; }
    kit::Label *nickNameLabel() const { return m_nickNameLabel; }
    kit::Label *userLabel() const { return m_userLabel; }
    kit::Label *achieveLabel() const { return m_achieveLabel; }
    kit::Label *descLabel() const { return m_descLabel; }
    kit::Button *fenButton() const { return m_fenButton; }

    // Lays the nickname and the tag out side by side after their texts changed.
    void fitNameAndTag();

protected:
    void layoutSubviews() override;

private:
    kit::ImageView *m_userIconImageView = nullptr;
    kit::Label *m_nickNameLabel = nullptr;
    kit::Label *m_userLabel = nullptr;
    kit::Label *m_achieveLabel = nullptr;
    kit::Label *m_descLabel = nullptr;
    kit::Button *m_fenButton = nullptr;
};
