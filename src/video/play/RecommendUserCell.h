#pragma once

#include "kit/controls/ImageView.h"
#include "kit/lists/TableViewCell.h"
#include "kit/text/Label.h"

#include <QVariantMap>

// One related video ("big", "title", "game", "nickname", "totalTime", "userType"): its picture,
// its title, "[game]", the uploader's nickname after their badge, and the duration.
class RecommendUserCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static const QString reuseIdentifier; // "moreGamecell"
    static constexpr double kRowHeight = 90;
    static constexpr double kTitleWidth = 172;
    static constexpr double kTitleLineHeight = 18;
    static constexpr double kTitleFontSize = 13;
    // How far the nickname moves right while the badge shows.
    static constexpr double kBadgeShift = 16;

    RecommendUserCell(Style style, const QString &reuseIdentifier, QWidget *parent = nullptr);

    kit::ImageView *videoImage() const { return m_videoImage; }
    kit::Label *videoTitleLabel() const { return m_videoTitleLabel; }
    kit::Label *videoPlayCountLabel() const { return m_videoPlayCountLabel; }
    kit::Label *videoRegionLabel() const { return m_videoRegionLabel; }
    kit::ImageView *userTypeImage() const { return m_userTypeImage; }
    kit::Label *videoPlayTime() const { return m_videoPlayTime; }

    // The title's one-line width in the 13-point system font over 172, rounded up, times 18; 0 for
    // an empty title.
    static double titleHeight(const QString &title);

    // Shows the entry. The badge follows "userType": 1, 2 and 3 show theirs (the nickname moves
    // right once), 0 hides it (the nickname moves back), any other value leaves it as it was.
    void fillWithVideo(const QVariantMap &entry);

private:
    kit::ImageView *m_videoImage = nullptr;
    kit::Label *m_videoTitleLabel = nullptr;
    kit::Label *m_videoPlayCountLabel = nullptr;
    kit::Label *m_videoRegionLabel = nullptr;
    kit::ImageView *m_userTypeImage = nullptr;
    kit::Label *m_videoPlayTime = nullptr;
};
