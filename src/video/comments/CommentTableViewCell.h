#pragma once

#include "kit/controls/Button.h"
#include "kit/lists/TableViewCell.h"
#include "kit/text/AttributedLabel.h"
#include "kit/text/AttributedString.h"
#include "kit/text/Label.h"

#include <QVariantMap>

#include <optional>
#include <utility>

// One comment of a video (a CommentItem: "bid", "nick", "big", "comment", "time"): the
// commenter's avatar, nickname and relative time, and the comment's text below them, drawn as one
// tappable link to "textClicked://".
//
// Use: register the class under reuseIdentifier, dequeue it, call fillWithComment() with the
// entry, its row and the row being answered (-1 for none), then wire what is the screen's own:
// the avatar's action (userBtn(), whose tag is the row) and the text's link
// (userRemark()->setShouldFollowLink(); the label's tag is the row). The table's row height is
// heightForComment() of the same entry.
class CommentTableViewCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static const QString reuseIdentifier; // "CommentTableViewCell"
    static const QString textClickedURL;  // "textClicked://"
    static constexpr double kRemarkX = 55;
    static constexpr double kRemarkY = 30;
    static constexpr double kRemarkWidth = 215;
    static constexpr double kRemarkLineHeight = 20;
    static constexpr double kRemarkFontSize = 14;
    static constexpr double kRowHeightWithoutComment = 40;
    static const QColor replyingColor;   // the row being answered: 255, 153, 0
    static const QColor repliedNameColor; // the name after "回复": 123, 123, 123

    CommentTableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent = nullptr);

    kit::Button *userBtn() const { return m_userBtn; }
    kit::Label *userName() const { return m_userName; }
    kit::Label *commentTime() const { return m_commentTime; }
    kit::AttributedLabel *userRemark() const { return m_userRemark; }

    // Pure rules.
    // An entry has a comment when its "comment" is there and not null (an empty text counts).
    static bool hasComment(const QVariantMap &entry);
    static QString commentText(const QVariantMap &entry);
    // The lines the text takes: its one-line width in the 14-point system font over 215, rounded
    // up; 0 for an empty text.
    static int remarkLines(const QString &comment);
    // 40 without a comment; else 75 for one line and 20 more for each further line (55 for an
    // empty text).
    static double heightForComment(const QVariantMap &entry);
    // Where the name of "回复name：text" lies: from the end of the first "回复" to the first
    // full-width colon. Nothing when either is missing or the colon comes first.
    static std::optional<std::pair<int, int>> repliedNameRange(const QString &comment);
    // The text as the row draws it: all orange when replying, else the replied name grey and the
    // rest black; one link over all of it with the row as its value.
    static kit::AttributedString remarkText(const QString &comment, int row, bool replying);

    // Shows the entry of the row; replyingRow is the row the user is answering (-1 for none).
    void fillWithComment(const QVariantMap &entry, int row, int replyingRow);

protected:
    void layoutSubviews() override;

private:
    kit::Button *m_userBtn = nullptr;
    kit::Label *m_userName = nullptr;
    kit::Label *m_commentTime = nullptr;
    kit::AttributedLabel *m_userRemark = nullptr;
};
