#pragma once

#include "kit/controls/Button.h"
#include "kit/lists/Carousel.h"
#include "kit/lists/CollectionView.h"
#include "video/api/VideoPlayerViewRequestModel.h"
#include "video/browse/EmbeddedListViewController.h"

#include <QList>
#include <QPointer>
#include <QVariantList>

#include <functional>
#include <optional>

class CollectionHeaderView;
class VideoCollectionCell;

// The one grid of video cards every list screen embeds. It never fetches: its host adds it as a
// child, hands it the arrays after each page and calls reloadData. On the phone a header above
// the cards holds the carousel of featured links and the pinned rows. Taps open the play screen,
// an uploader's or a game's list, a web page, the system browser or the points mall, each through
// the storyboard's scenes. Pull-to-refresh and load-more run the host's handlers (see
// EmbeddedListViewController for them, the cards' array and the connection notes).
//
// The arrays are the host's values as of its last assignment; every index a tap carries is
// checked against them as they are when the tap arrives.
class VideoListViewController : public EmbeddedListViewController,
                                public kit::CollectionViewDataSource,
                                public kit::CollectionViewDelegate,
                                public kit::CarouselDataSource,
                                public kit::CarouselDelegate {
    Q_OBJECT
public:
    // The bundle pictures a card shows until its own have loaded.
    static const QString coverPlaceholderName;  // "videoBackImage.png"
    static const QString avatarPlaceholderName; // "ios-touxiang.png"
    // The cover placeholder the cards show, once one was filled.
    QPixmap coverPlaceholder() const { return m_coverPlaceholder; }
    static constexpr int stickTagBase = 20;

    explicit VideoListViewController(QObject *parent = nullptr);
    ~VideoListViewController() override;

    QVariantList dataArrayFocus() const { return m_dataArrayFocus; }
    void setDataArrayFocus(const QVariantList &entries) { m_dataArrayFocus = entries; }
    QVariantList dataArrayStick() const { return m_dataArrayStick; }
    void setDataArrayStick(const QVariantList &entries) { m_dataArrayStick = entries; }

    // The short cells of the uploader's own list: no avatar, name or fan count (unless FocusTypes is 2).
    bool isUserList() const { return m_isUserList; }
    void setIsUserList(bool on) { m_isUserList = on; }
    int FocusTypes() const { return m_focusTypes; }
    void setFocusTypes(int type) { m_focusTypes = type; }
    bool hiddenTypeButton() const { return m_hiddenTypeButton; }
    void setHiddenTypeButton(bool hidden) { m_hiddenTypeButton = hidden; }

    // Null until the view has loaded.
    kit::CollectionView *collectionView() const { return m_collectionView; }
    // The header's carousel while it has one.
    kit::Carousel *csView() const { return m_csView; }
    // The pinned rows' labels and buttons now in the header.
    QList<QWidget *> deleteTitleLabel() const;

    // Collection view.
    int numberOfItemsInSection(kit::CollectionView *collectionView, int section) override;
    kit::CollectionViewCell *cellForItemAtIndexPath(kit::CollectionView *collectionView,
                                                    const kit::IndexPath &indexPath) override;
    kit::CollectionReusableView *viewForSupplementaryElementOfKind(kit::CollectionView *collectionView,
                                                                   const QString &kind,
                                                                   const kit::IndexPath &indexPath) override;
    std::optional<QSizeF> sizeForItemAtIndexPath(kit::CollectionView *collectionView,
                                                 const kit::IndexPath &indexPath) override;
    std::optional<QSizeF> referenceSizeForHeaderInSection(kit::CollectionView *collectionView, int section) override;
    void didSelectItemAtIndexPath(kit::CollectionView *collectionView, const kit::IndexPath &indexPath) override;

    // Carousel.
    int numberOfPages(kit::Carousel *carousel) override;
    QWidget *pageAtIndex(kit::Carousel *carousel, int index) override;
    void didClickPage(kit::Carousel *carousel, int index) override;

    // Button actions; the sender's tag is the row (20 + the row for pinned rows).
    void stickClicked(kit::Button *sender);
    void cellUserIconButtonAction(kit::Button *sender);
    void cellTypeButtonAction(kit::Button *sender);

    // Tablet: the video's detail, then its "flv" in the system player, which reports the video by
    // its id (cid).
    void loadRequestWithVideoId(const QString &videoId);
    void playVideoInIPad(const QString &urlString, const QString &cid);

protected:
    void viewDidLoad() override;
    kit::ScrollView *listView() const override { return m_collectionView; }
    void reloadList() override;

private:
    void buildHeader(CollectionHeaderView *header);
    void buildCarousel(CollectionHeaderView *header);
    void dropCarousel();
    void buildStickRows(CollectionHeaderView *header);
    void dropStickRows();

    // The card a button's tag names, while the list still has it.
    std::optional<QVariant> cardOf(kit::Button *sender) const;
    // The entry a tap opens, by its type.
    void openLink(int type, const QVariant &entry, bool fromStick);
    void openVideo(const QString &videoId);
    void openUserList(const QString &urlString, int focusType, bool isVideoUserList, bool isTypeButtonPush);
    void openWebPage(const QString &urlString, const QString &title);
    void openPointsMall();
    void presentWrapped(kit::ViewController *screen);

    QVariantList m_dataArrayFocus;
    QVariantList m_dataArrayStick;
    bool m_isUserList = false;
    int m_focusTypes = 0;
    bool m_hiddenTypeButton = false;

    // The bundle pictures of the cards (until their own arrive) and of the carousel's pages. They
    // are decoded on a worker when the view loads, while the first page is on its way; one still
    // missing when first shown is decoded then.
    void decodePictures();
    const QPixmap &picture(QPixmap &slot, const QString &name);
    QPixmap m_coverPlaceholder;
    QPixmap m_avatarPlaceholder;
    QPixmap m_pagePlaceholder;
    QPixmap m_pageShade;
    bool m_preloadsQueued = false;

    QPointer<kit::CollectionView> m_collectionView;
    QPointer<kit::Carousel> m_csView;
    QList<QPointer<QWidget>> m_deleteTitleLabel;
    VideoPlayerViewRequestModel::Handle m_detailRequest;
};
