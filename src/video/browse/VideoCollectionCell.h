#pragma once

#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/lists/CollectionViewCell.h"
#include "kit/text/Label.h"

#include <QPointer>
#include <QSizeF>
#include <QString>

#include <optional>

// A video's card in the grid: cover with its spinner, game button, play count with its icon,
// title, and the uploader's avatar, name and fan count under it. The outlets are weak: the grid
// removes the uploader's views in the user-list layout, and a later filling finds them gone.
class VideoCollectionCell : public kit::CollectionViewCell {
    Q_OBJECT
public:
    static const QString reuseIdentifier; // "VideoCollectionCell"
    static constexpr QSizeF size{144, 196};
    // The user-list layout without the uploader's views.
    static constexpr QSizeF shortSize{144, 152};
    static constexpr double oneLineTitleHeight = 17;
    static constexpr double twoLineTitleHeight = 34;

    // "click" as the card shows it: up to 100000 the number, above it ten-thousands with one
    // decimal and "万" (100001 reads "10.0万").
    static QString playCountText(qint64 click);

    explicit VideoCollectionCell(QWidget *parent = nullptr);

    // Loads the fonts a card's texts are drawn in, which the first text in each font does
    // otherwise (finding and opening the font takes longer than shaping the text).
    static void loadFonts();

    kit::ImageView *imageView() const { return m_imageView; }
    kit::Label *playCountLabel() const { return m_playCountLabel; }
    kit::ImageView *clickImage() const { return m_clickImage; }
    kit::Button *typeButton() const { return m_typeButton; }
    kit::Label *titleLable() const { return m_titleLable; }
    kit::Button *userIconButton() const { return m_userIconButton; }
    kit::Label *userNameLabel() const { return m_userNameLabel; }
    kit::Label *fansCountLabel() const { return m_fansCountLabel; }
    kit::Button *userListButton() const { return m_userListButton; }

    // The play count's text, keeping the label's right edge and the icon 2 points left of it.
    void setPlayCountText(const QString &text);
    // One line of 17 points when the title fits the label's width, else two lines of 34.
    void setTitleText(const QString &title);
    // The user-list layout: the avatar, name and fan count go for good.
    void removeUploaderViews();

private:
    QPointer<kit::ImageView> m_imageView;
    QPointer<kit::Label> m_playCountLabel;
    QPointer<kit::ImageView> m_clickImage;
    QPointer<kit::Button> m_typeButton;
    QPointer<kit::Label> m_titleLable;
    QPointer<kit::Button> m_userIconButton;
    QPointer<kit::Label> m_userNameLabel;
    QPointer<kit::Label> m_fansCountLabel;
    QPointer<kit::Button> m_userListButton;
    // What the count and title were last laid out for: a refill with the same text measures nothing.
    std::optional<QString> m_shownPlayCount;
    std::optional<QString> m_shownTitle;
};
