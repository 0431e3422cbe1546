/*
 * Shows a grid of video cards for a home tab or a presented list, with an optional header that
 * holds a carousel and pinned rows. It is the data source and delegate of both the collection view
 * and the carousel: m_dataArray feeds the cards, m_dataArrayFocus the carousel pages and
 * m_dataArrayStick the pinned rows, and reloadList redraws from them. Buttons carry their row
 * index in their tag, and that index is checked against the current lists at tap time. Taps go
 * through cardOf and openLink to openers that present the player, a user list, a web page or the
 * points mall.
 */
#include "video/browse/VideoListViewController.h"

#include "kit/core/Context.h"
#include "kit/core/Bundle.h"
#include "kit/core/Clock.h"
#include "kit/core/DeviceProfile.h"
#include "kit/core/Plugins.h"
#include "kit/core/Value.h"
#include "kit/overlays/AlertView.h"
#include "kit/screens/NavigationController.h"
#include "kit/screens/Storyboard.h"
#include "kit/services/SystemBrowser.h"
#include "kit/text/Label.h"
#include "kit/view/Colors.h"
#include "kit/view/Fonts.h"
#include "kit/view/TextMetrics.h"
#include "kit/webimage/WebImage.h"
#include "shell/CustomNavViewController.h"
#include "shell/CustomTabViewController.h"
#include "shell/Scenes.h"
#include "shell/UserNavViewController.h"
#include "video/api/VideoPlayLogic.h"
#include "video/browse/BrowseLog.h"
#include "video/browse/CollectionHeaderView.h"
#include "video/browse/FocusEntryType.h"
#include "video/browse/UserListViewController.h"
#include "video/browse/VideoCollectionCell.h"

#include <QFontMetricsF>
#include <QHash>
#include <QUrl>

#include <optional>

using namespace Qt::StringLiterals;

// Bundle image names, loaded in decodePictures or on demand by picture().
const QString VideoListViewController::coverPlaceholderName = u"videoBackImage.png"_s;
const QString VideoListViewController::avatarPlaceholderName = u"ios-touxiang.png"_s;

namespace {

const QString kPagePlaceholderName = u"AboutKavel"_s;
const QString kPageShadeName = u"focusCover"_s;

bool isTablet()
{
    // Being a tablet decides the header size and which player path a card tap takes.
    return kit::DeviceProfile::current().isTablet();
}

// The address as the feed gives it: the image binding reads it as a URL.
QString imageURL(const QVariant &item, const QString &key)
{
    return kit::stringValue(kit::valueAt(item, key));
}

bool isWebURL(const QUrl &url)
{
    // Only http or https with a host counts, so a file, custom-scheme or host-less address is
    // refused.
    return url.isValid() && (url.scheme() == u"http"_s || url.scheme() == u"https"_s) && !url.host().isEmpty();
}

void discard(QWidget *view)
{
    if (!view)
        return;
    // Later: what asked for a new header may be a tap on what goes.
    view->hide();
    // Taking the view off its parent removes it from the header's layout at once, even though its
    // deletion waits for the event loop.
    view->setParent(nullptr);
    view->deleteLater();
}

} // namespace

VideoListViewController::VideoListViewController(QObject *parent) : EmbeddedListViewController(parent) {}

VideoListViewController::~VideoListViewController()
{
    // The detail callback captures this, so a reply must not arrive once the controller is gone.
    m_detailRequest.cancel();
    // The views are guarded pointers and may outlive this object, so they are unhooked to stop
    // them calling back into it.
    if (m_collectionView) {
        m_collectionView->setDataSource(nullptr);
        m_collectionView->setDelegate(nullptr);
    }
    if (m_csView) {
        m_csView->setDataSource(nullptr);
        m_csView->setDelegate(nullptr);
    }
}

QList<QWidget *> VideoListViewController::deleteTitleLabel() const
{
    QList<QWidget *> views;
    // Views already deleted leave null pointers, and those are skipped.
    for (const QPointer<QWidget> &view : m_deleteTitleLabel)
        if (view)
            views << view;
    return views;
}

void VideoListViewController::viewDidLoad()
{
    kit::View *root = view();
    root->setBackgroundColor(QColor(0xEE, 0xEE, 0xEE));
    // The grid fills the root view and resizes with it.
    auto *grid = new kit::CollectionView(root->bounds());
    m_collectionView = grid;
    kit::setAutoresizingMask(grid, kit::FlexibleWidth | kit::FlexibleHeight);
    kit::CollectionViewFlowLayout &layout = grid->collectionViewLayout();
    // Full card size is the default; sizeForItemAtIndexPath gives the short size for user lists.
    layout.itemSize = VideoCollectionCell::size;
    layout.sectionInset = kit::edgeInsets(10, 10, 10, 10);
    layout.minimumInteritemSpacing = 10;
    layout.minimumLineSpacing = 10;
    // Both classes must be registered before the data source dequeues cells or headers.
    grid->registerClass<VideoCollectionCell>(VideoCollectionCell::reuseIdentifier);
    grid->registerSupplementaryClass<CollectionHeaderView>(kit::CollectionView::elementKindSectionHeader(),
                                                           CollectionHeaderView::reuseIdentifier);
    grid->setDataSource(this);
    grid->setDelegate(this);
    grid->setBounces(true);
    grid->setAlwaysBounceVertical(true);
    grid->setAlwaysBounceHorizontal(false);
    root->addSubview(grid);

    attachPullControls();
    m_deleteTitleLabel.clear();
    watchNetWork();
    // The placeholders are loaded in the background, and picture() loads any one still missing
    // when it is needed.
    decodePictures();
    // Once the host has asked for its first page, while that is on its way: the fonts of the
    // cards and of the header's rows and carousel names.
    kit::mainAsync(this, [] {
        VideoCollectionCell::loadFonts();
        QFontMetricsF(kit::systemFont(14)).lineSpacing();
    });
}

void VideoListViewController::decodePictures()
{
    const kit::Bundle &bundle = kit::Bundle::mainBundle();
    for (auto [slot, name] : {std::pair{&m_coverPlaceholder, coverPlaceholderName},
                              std::pair{&m_avatarPlaceholder, avatarPlaceholderName},
                              std::pair{&m_pagePlaceholder, kPagePlaceholderName},
                              std::pair{&m_pageShade, kPageShadeName}}) {
        bundle.imageAsync(name, this, [slot](const QPixmap &pixmap) {
            // The isNull check keeps an image that picture() has already loaded on demand.
            if (slot->isNull())
                *slot = pixmap;
        });
    }
}

namespace {
// No card in sight is still waiting for its cover.
bool coversShown(kit::CollectionView *grid)
{
    // The visible area in content coordinates is the scroll offset with the grid's size, which is
    // how card frames are placed.
    const QRectF shown(grid->contentOffset(), grid->size());
    for (kit::CollectionViewCell *cell : grid->visibleCells()) {
        auto *card = qobject_cast<VideoCollectionCell *>(cell);
        // A card holds the preloads back only when its cover is still loading and it lies in the
        // visible area.
        if (card && card->imageView() && card->imageView()->isLoadingImage() && card->frame().intersects(shown))
            return false;
    }
    return true;
}
} // namespace

const QPixmap &VideoListViewController::picture(QPixmap &slot, const QString &name)
{
    // The image is loaded on demand when the background load has not arrived yet, and it is cached
    // in the same slot.
    if (slot.isNull())
        slot = kit::Bundle::mainBundle().image(name);
    return slot;
}

void VideoListViewController::reloadList()
{
    m_collectionView->reloadData();
}

// Collection view

int VideoListViewController::numberOfItemsInSection(kit::CollectionView *, int)
{
    return int(m_dataArray.size());
}

kit::CollectionViewCell *VideoListViewController::cellForItemAtIndexPath(kit::CollectionView *collectionView,
                                                                        const kit::IndexPath &indexPath)
{
    auto *cell = collectionView->dequeueReusableCell<VideoCollectionCell>(VideoCollectionCell::reuseIdentifier, indexPath);
    if (!cell)
        return nullptr;
    const int row = indexPath.item();
    const QVariant item = m_dataArray.value(row);
    // The preloads are queued once, on the first card filled. Their condition is met when the grid
    // is gone or no visible card is still waiting for its cover.
    if (!m_preloadsQueued) {
        m_preloadsQueued = true;
        // Once the first cards show their covers: a tap on one need not ready the player.
        kit::runPreloadsAfterNextFrame(view(), [grid = m_collectionView] { return !grid || coversShown(grid); });
    }
    // The cover comes from the "big" address, with the placeholder and a gray spinner while it
    // loads.
    kit::setImageWithURL(cell->imageView(), imageURL(item, u"big"_s), picture(m_coverPlaceholder, coverPlaceholderName),
                         true, kit::ActivityIndicator::Style::Gray);

    kit::Button *typeButton = cell->typeButton();
    typeButton->setTitle(kit::stringValue(kit::valueAt(item, u"game"_s)));
    // The tag is the row, which cardOf reads back when the button is tapped.
    typeButton->setTag(row);
    typeButton->addTarget(this, &VideoListViewController::cellTypeButtonAction);
    typeButton->setEnabled(true);
    // User lists that are opened from a game or special set m_hiddenTypeButton.
    typeButton->setHidden(m_hiddenTypeButton);
    cell->setUserInteractionEnabled(true);

    // A "click" of 123456 shows as "12.3万"; a "click" of 100000 shows as "100000".
    cell->setPlayCountText(VideoCollectionCell::playCountText(kit::intValue(kit::valueAt(item, u"click"_s))));
    cell->setTitleText(kit::stringValue(kit::valueAt(item, u"title"_s)));

    // removeUploaderViews may have deleted these views on an earlier fill of this reused cell, so
    // each one is checked.
    if (kit::Button *icon = cell->userIconButton()) {
        kit::setImageWithURL(icon, imageURL(item, u"userPic"_s), picture(m_avatarPlaceholder, avatarPlaceholderName));
        icon->setTag(row);
        icon->addTarget(this, &VideoListViewController::cellUserIconButtonAction);
    }
    if (kit::Label *name = cell->userNameLabel())
        name->setText(kit::stringValue(kit::valueAt(item, u"nickname"_s)));
    if (kit::Label *fans = cell->fansCountLabel())
        fans->setText(u"粉丝:"_s + QString::number(kit::intValue(kit::valueAt(item, u"fansCount"_s))));
    // The user-list button is never removed, so it is filled on every card.
    cell->userListButton()->setTag(row);
    cell->userListButton()->addTarget(this, &VideoListViewController::cellUserIconButtonAction);

    // For a user list (for example focusTypes 0) the uploader views go. A game list (focusTypes 2)
    // keeps them.
    if (m_isUserList && m_focusTypes != 2)
        cell->removeUploaderViews();
    return cell;
}

std::optional<QSizeF> VideoListViewController::sizeForItemAtIndexPath(kit::CollectionView *, const kit::IndexPath &)
{
    // This is the same condition as in cellForItemAtIndexPath, so the short size always goes with
    // the removed uploader views.
    if (m_isUserList && m_focusTypes != 2)
        return VideoCollectionCell::shortSize;
    return VideoCollectionCell::size;
}

std::optional<QSizeF> VideoListViewController::referenceSizeForHeaderInSection(kit::CollectionView *collectionView, int)
{
    // The header height follows the device, the grid width and the number of carousel entries and
    // pinned rows.
    return CollectionHeaderView::sizeFor(isTablet(), collectionView->width(), m_dataArrayFocus.size(),
                                         m_dataArrayStick.size());
}

kit::CollectionReusableView *VideoListViewController::viewForSupplementaryElementOfKind(
    kit::CollectionView *collectionView, const QString &kind, const kit::IndexPath &indexPath)
{
    if (kind != kit::CollectionView::elementKindSectionHeader())
        return nullptr;
    // When there is no carousel and no pinned rows, no header view is made.
    if (m_dataArrayFocus.isEmpty() && m_dataArrayStick.isEmpty())
        return nullptr;
    auto *header = qobject_cast<CollectionHeaderView *>(
        collectionView->dequeueReusableSupplementaryViewOfKind(kind, CollectionHeaderView::reuseIdentifier, indexPath));
    if (header)
        buildHeader(header);
    return header;
}

void VideoListViewController::buildHeader(CollectionHeaderView *header)
{
    // Each part is rebuilt or dropped, so a header reused after a page without a carousel or
    // without pinned rows keeps nothing of the earlier page.
    if (m_dataArrayFocus.isEmpty())
        dropCarousel();
    else
        buildCarousel(header);
    // The carousel is built before the pinned rows, because their position depends on its height.
    if (m_dataArrayStick.isEmpty())
        dropStickRows();
    else
        buildStickRows(header);
}

void VideoListViewController::dropCarousel()
{
    if (!m_csView)
        return;
    // The carousel is unhooked first because its deletion is deferred, and it must not ask for
    // pages in the meantime.
    m_csView->setDataSource(nullptr);
    m_csView->setDelegate(nullptr);
    discard(m_csView);
    // Clearing the pointer makes buildStickRows place the rows at the top when there is no
    // carousel.
    m_csView = nullptr;
}

void VideoListViewController::buildCarousel(CollectionHeaderView *header)
{
    // Any carousel from an earlier build is removed, even when the same header is reused.
    dropCarousel();
    auto *carousel = new kit::Carousel(CollectionHeaderView::carouselFrame);
    carousel->setBackgroundColor(Qt::black);
    carousel->setDelegate(this);
    carousel->setAutoScrollInterval(5.0);
    header->addSubview(carousel);
    carousel->show();
    m_csView = carousel;
    carousel->setDataSource(this);
}

void VideoListViewController::dropStickRows()
{
    // Rows that are already gone leave null pointers, and discard ignores them.
    for (const QPointer<QWidget> &view : std::as_const(m_deleteTitleLabel))
        discard(view);
    m_deleteTitleLabel.clear();
}

void VideoListViewController::buildStickRows(CollectionHeaderView *header)
{
    dropStickRows();
    // The rows go below the carousel, or at height 0 when there is none.
    const double carouselHeight = m_csView ? m_csView->frame().height() : 0;
    const QFont font = kit::systemFont(14);
    const QPixmap highlighted = kit::imageFromColor(QColor(255, 237, 176));
    for (int j = 0; j < m_dataArrayStick.size(); ++j) {
        const QVariant entry = m_dataArrayStick.at(j);
        // The entry's link type chooses the label's text and colour.
        const int type = FocusLinks::typeOf(entry);

        auto *label = new kit::Label(CollectionHeaderView::rowLabelFrame(carouselHeight, j));
        label->setFont(font);
        label->setText(FocusLinks::stickLabelText(type));
        label->setTextColor(FocusLinks::stickLabelColor(type));
        header->addSubview(label);
        label->show();

        const QString title = kit::stringValue(kit::valueAt(entry, u"title"_s));
        auto *button = new kit::Button;
        // For row j = 2 the tag is stickTagBase + 2, and stickClicked subtracts the base back to
        // index 2.
        button->setTag(stickTagBase + j);
        button->setTitle(title);
        button->setTitleFont(font);
        button->setTitleColor(Qt::black);
        button->setTitleLineBreakMode(kit::LineBreakMode::TruncatingTail);
        button->setContentHorizontalAlignment(kit::ContentHorizontalAlignment::Left);
        button->setBackgroundImage(highlighted, kit::ControlState::Highlighted);
        button->addTarget(this, &VideoListViewController::stickClicked);
        // The button is as wide as its title, up to rowTitleMaximumWidth; a longer title is cut at
        // the tail.
        const double width = kit::textSize(title, font, CollectionHeaderView::rowTitleMaximumWidth).width();
        button->setFrame(CollectionHeaderView::rowButtonFrame(carouselHeight, j, width));
        header->addSubview(button);
        button->show();

        // Both views are kept so the next build or drop removes them.
        m_deleteTitleLabel << QPointer<QWidget>(label) << QPointer<QWidget>(button);
    }
}

void VideoListViewController::didSelectItemAtIndexPath(kit::CollectionView *collectionView,
                                                      const kit::IndexPath &indexPath)
{
    collectionView->deselectItemAtIndexPath(indexPath, true);
    const int row = indexPath.item();
    // A stale selection outside the current list is ignored.
    if (row < 0 || row >= m_dataArray.size())
        return;
    const QVariant item = m_dataArray.at(row);
    // A tablet plays the "flv" address directly after prefixing it; a phone opens the play screen
    // by id.
    if (isTablet()) {
        const QString flv = kit::stringValue(kit::valueAt(item, u"flv"_s));
        playVideoInIPad(VideoPlayLogic::shareInstance().prefixKavelVideoURL(flv),
                        kit::stringValue(kit::valueAt(item, u"id"_s)));
        return;
    }
    openVideo(kit::stringValue(kit::valueAt(item, u"id"_s)));
}

// Carousel

int VideoListViewController::numberOfPages(kit::Carousel *)
{
    return int(m_dataArrayFocus.size());
}

QWidget *VideoListViewController::pageAtIndex(kit::Carousel *, int index)
{
    // A new page button is made on each call, sized like the carousel and starting at its origin.
    if (index < 0 || index >= m_dataArrayFocus.size())
        return nullptr;
    const QVariant entry = m_dataArrayFocus.at(index);
    auto *page = new kit::Button(QRectF(QPointF(0, 0), CollectionHeaderView::carouselFrame.size()));
    page->setAdjustsImageWhenHighlighted(false);
    kit::setImageWithURL(page, imageURL(entry, u"pic"_s), picture(m_pagePlaceholder, kPagePlaceholderName));

    // A shade band from y 80 to 135 sits behind the white name at y 100.
    auto *cover = new kit::ImageView(QRectF(0, 80, 320, 55), page);
    cover->setImage(picture(m_pageShade, kPageShadeName));
    auto *name = new kit::Label(QRectF(0, 100, 300, 30), page);
    name->setTextAlignment(Qt::AlignHCenter);
    name->setText(kit::stringValue(kit::valueAt(entry, u"name"_s)));
    name->setTextColor(Qt::white);
    name->setFont(kit::systemFont(14));
    name->setBackgroundColor(Qt::transparent);
    return page;
}

void VideoListViewController::didClickPage(kit::Carousel *, int index)
{
    // The carousel may ask about an index from before the list changed.
    if (index < 0 || index >= m_dataArrayFocus.size()) {
        qCWarning(lcBrowse) << "carousel page" << index << "is not in the list any more";
        return;
    }
    const QVariant entry = m_dataArrayFocus.at(index);
    openLink(FocusLinks::typeOf(entry), entry, false);
}

// Buttons

void VideoListViewController::stickClicked(kit::Button *sender)
{
    // A null sender gives -1, which the range check rejects.
    const int index = sender ? sender->tag() - stickTagBase : -1;
    if (index < 0 || index >= m_dataArrayStick.size()) {
        qCWarning(lcBrowse) << "pinned row" << index << "is not in the list any more";
        return;
    }
    const QVariant entry = m_dataArrayStick.at(index);
    openLink(FocusLinks::typeOf(entry), entry, true);
}

std::optional<QVariant> VideoListViewController::cardOf(kit::Button *sender) const
{
    // A null sender or a row past the current list gives nothing, so no list opens.
    const int row = sender ? sender->tag() : -1;
    if (row < 0 || row >= m_dataArray.size()) {
        qCWarning(lcBrowse) << "card" << row << "is not in the list any more";
        return std::nullopt;
    }
    return m_dataArray.at(row);
}

void VideoListViewController::cellUserIconButtonAction(kit::Button *sender)
{
    const auto card = cardOf(sender);
    if (!card)
        return;
    // An uploader list reads the reply as a bare array, so isVideoUserList is true.
    const auto url = UserListViewController::userCardURL(kit::valueAt(*card, u"bid"_s));
    if (!url) {
        qCWarning(lcBrowse) << "a card without a usable uploader id opens no list";
        return;
    }
    openUserList(*url, 0, true, false);
}

void VideoListViewController::cellTypeButtonAction(kit::Button *sender)
{
    const auto card = cardOf(sender);
    if (!card)
        return;
    const auto url = UserListViewController::gameTopListURL(kit::valueAt(*card, u"gameid"_s));
    if (!url) {
        qCWarning(lcBrowse) << "a card without a usable game id opens no list";
        return;
    }
    // focusType GameList titles the list from "game", and isTypeButtonPush hides the game button
    // in it.
    openUserList(*url, int(FocusEntryType::GameList), false, true);
}

// Openers

void VideoListViewController::openLink(int type, const QVariant &entry, bool fromStick)
{
    using FocusLinks::Action;
    // The same link type can lead to different actions in the carousel and in the pinned rows.
    const Action action = fromStick ? FocusLinks::stickAction(type) : FocusLinks::carouselAction(type);
    const QString raw = kit::stringValue(kit::valueAt(entry, u"info"_s));
    // The decoded info feeds the browser, video and web page paths. The user-list path passes the
    // raw info to focusListURL, which decodes it itself.
    const QString info = FocusLinks::decodedInfo(type, raw);
    switch (action) {
    case Action::None:
        return;
    case Action::SystemBrowser:
        // The address is parsed strictly; when the browser does not open it, only a warning is
        // logged.
        if (!kit::SystemBrowser::openURL(QUrl(info, QUrl::StrictMode)))
            qCWarning(lcBrowse) << "a carousel link that is not a web address was not opened";
        return;
    case Action::UserList: {
        const auto url = UserListViewController::focusListURL(raw);
        if (!url) {
            qCWarning(lcBrowse) << "a carousel list address does not decode";
            return;
        }
        openUserList(*url, type, false, false);
        return;
    }
    case Action::Video:
        openVideo(info);
        return;
    case Action::WebPage:
        // Pinned rows use a fixed title, and carousel entries use their own "title".
        openWebPage(info, fromStick ? FocusLinks::stickNewsTitle() : kit::stringValue(kit::valueAt(entry, u"title"_s)));
        return;
    case Action::PointsMall:
        openPointsMall();
        return;
    }
}

void VideoListViewController::presentWrapped(kit::ViewController *screen)
{
    // The screen is wrapped in a navigation controller and presented with animation.
    presentViewController(new CustomNavViewController(screen), true);
}

void VideoListViewController::openVideo(const QString &videoId)
{
    // An id that is not a number stops here, before either the tablet path or the phone path.
    if (!VideoPlayerViewRequestModel::isDigitsId(videoId)) {
        qCWarning(lcBrowse) << "a video id that is not a number was not opened";
        return;
    }
    if (isTablet()) {
        // A tablet first fetches the video's details to get its media address.
        loadRequestWithVideoId(videoId);
        return;
    }
    // The play screen comes from the phone's storyboard on every device.
    kit::ViewController *play = kit::Storyboard::named(QString::fromLatin1(kit::Storyboard::kPhone))
                                    .instantiateViewController(scenes::MyVideoPlayController, {.videoID = videoId});
    presentWrapped(play);
}

void VideoListViewController::openUserList(const QString &urlString, int focusType, bool isVideoUserList,
                                           bool isTypeButtonPush)
{
    // The arguments reach UserListViewController::setArguments through the storyboard.
    kit::ViewController *list = kit::Storyboard::main().instantiateViewController(
        scenes::UserListViewController, {.urlString = urlString,
                                         .focusType = focusType,
                                         .isVideoUserList = isVideoUserList,
                                         .isTypeButtonPush = isTypeButtonPush});
    presentWrapped(list);
}

void VideoListViewController::openWebPage(const QString &urlString, const QString &title)
{
    kit::ViewController *page = kit::Storyboard::main().instantiateViewController(
        scenes::HomePageWebViewController, {.urlString = urlString, .title = title, .isPresent = true});
    // From the grid, whose context is the drawer container in a tab and the list's own wrapper in
    // a presented list (the drawer is busy presenting that list).
    presentWrapped(page);
}

void VideoListViewController::openPointsMall()
{
    // The badge notification goes out before the host check, so the badge is cleared even when the
    // mall does not open.
    kit::NotificationCenter::defaultCenter().post(UserNavViewController::clearKXMallBadgeNotification);
    // The mall opens only when the grid's parent is a UserNavViewController.
    auto *host = qobject_cast<UserNavViewController *>(parentViewController());
    if (!host) {
        qCWarning(lcBrowse) << "the points mall opens only from a grid inside a content screen";
        return;
    }
    if (kit::ImageView *badge = host->updateCountImageView())
        badge->setHidden(true);
    // The bottom bar is hidden only around the push, and the flag is reset right after it.
    host->setHidesBottomBarWhenPushed(true);
    CustomTabViewController::setGetKavelCoinViewHidden(host, true);
    kit::ViewController *mall = kit::Storyboard::main().instantiateViewController(scenes::KXMallViewController);
    if (kit::NavigationController *navigation = host->navigationController())
        navigation->pushViewController(mall, true);
    else
        delete mall;
    host->setHidesBottomBarWhenPushed(false);
}

void VideoListViewController::loadRequestWithVideoId(const QString &videoId)
{
    // The earlier request is cancelled, so only the latest tap plays.
    m_detailRequest.cancel();
    m_detailRequest = VideoPlayerViewRequestModel::requestVideoDetailInfoWithVideoId(
        this, videoId,
        [this, videoId](const QVariant &reply) {
            // The reply may be a list, in which case its first element is the detail.
            const QVariant detail = kit::isList(reply) ? kit::valueAt(reply, 0) : reply;
            if (!kit::isMap(detail)) {
                qCWarning(lcBrowse) << "a video detail that is not a dictionary plays nothing";
                return;
            }
            // playVideoInIPad still checks that "flv" is a web address.
            playVideoInIPad(kit::stringValue(kit::valueAt(detail, u"flv"_s)), videoId);
        },
        [](const kit::http::Error &error) {
            // A failed request logs its error code and shows an alert.
            qCWarning(lcBrowse) << "video detail failed:" << error.code;
            (new kit::AlertView(u"提示"_s, u"视频获取失败"_s, u"确定"_s))->show();
        });
}

void VideoListViewController::playVideoInIPad(const QString &urlString, const QString &cid)
{
    // Anything other than an http or https address with a host is refused.
    if (!isWebURL(QUrl(urlString, QUrl::StrictMode))) {
        qCWarning(lcBrowse) << "a media address that is not a web address was not played";
        return;
    }
    kit::ViewController *player = kit::Storyboard::main().instantiateViewController(
        scenes::MyPlayViewController, {.contentURL = QUrl(urlString, QUrl::StrictMode), .cid = cid});
    // The player is presented on its own, without a navigation wrapper.
    presentViewController(player, true);
}
