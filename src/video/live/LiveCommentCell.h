#pragma once

#include "kit/controls/Button.h"
#include "kit/lists/TableViewCell.h"
#include "kit/text/AttributedLabel.h"
#include "kit/text/Label.h"

// A comment of the live list: the commenter's avatar, nickname and relative time, and the text
// below. It holds its outlets only; the screen fills them.
class LiveCommentCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static const QString reuseIdentifier; // "CommentTableViewCell"
    static constexpr double remarkX = 55;
    static constexpr double remarkY = 30;
    static constexpr double remarkWidth = 215;

    LiveCommentCell(Style style, const QString &reuseIdentifier, QWidget *parent = nullptr);

    kit::Button *userBtn() const { return m_userBtn; }
    kit::Label *userName() const { return m_userName; }
    kit::Label *commentTime() const { return m_commentTime; }
    kit::AttributedLabel *userRemark() const { return m_userRemark; }

protected:
    void layoutSubviews() override;

private:
    kit::Button *m_userBtn = nullptr;
    kit::Label *m_userName = nullptr;
    kit::Label *m_commentTime = nullptr;
    kit::AttributedLabel *m_userRemark = nullptr;
};
