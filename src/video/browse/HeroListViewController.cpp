/*
 * Shows the hero tiles in a flow-layout collection view that fills the view, with this controller
 * as its data source and delegate. The rows come from m_dataArray, which the host sets. Each
 * tile's button carries its row index as its tag, and GoHero uses that tag to open the hero's list
 * screen inside a new custom navigation controller. Selecting a cell itself only clears the
 * selection.
 */
#include "video/browse/HeroListViewController.h"

#include "common/KXCommon.h"
#include "kit/core/Bundle.h"
#include "kit/core/Value.h"
#include "kit/screens/Storyboard.h"
#include "kit/webimage/WebImage.h"
#include "shell/CustomNavViewController.h"
#include "shell/Scenes.h"
#include "video/browse/HeroListCell.h"

#include <QUrl>

using namespace Qt::StringLiterals;

HeroListViewController::HeroListViewController(QObject *parent) : EmbeddedListViewController(parent) {}

HeroListViewController::~HeroListViewController()
{
    // Clears the collection view's data source and delegate so that it does not call back into the
    // destroyed controller.
    if (m_collectionView) {
        m_collectionView->setDataSource(nullptr);
        m_collectionView->setDelegate(nullptr);
    }
}

void HeroListViewController::viewDidLoad()
{
    EmbeddedListViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    m_collectionView = new kit::CollectionView(view()->bounds());
    // The view follows its parent's size, because it is created from the bounds the view has when
    // it loads.
    kit::setAutoresizingMask(m_collectionView, kit::FlexibleWidth | kit::FlexibleHeight);
    m_collectionView->setBackgroundColor(Qt::white);
    kit::CollectionViewFlowLayout &layout = m_collectionView->collectionViewLayout();
    // With 90-wide tiles, insets of 10 and spacing of 10, a 320-wide view fits 3 tiles a row:
    // 3×90+2×10=290, which is within 300.
    layout.itemSize = HeroListCell::itemSize();
    layout.sectionInset = QMarginsF(10, 12, 10, 12);
    layout.minimumInteritemSpacing = 10;
    layout.minimumLineSpacing = 12;
    m_collectionView->registerClass<HeroListCell>(HeroListCell::reuseIdentifier);
    view()->addSubview(m_collectionView);

    m_collectionView->setDelegate(this);
    m_collectionView->setDataSource(this);
    m_collectionView->setBounces(true);
    m_collectionView->setAlwaysBounceVertical(true);
    m_collectionView->setAlwaysBounceHorizontal(false);
    attachPullControls();
    watchNetWork();
}

void HeroListViewController::reloadList()
{
    m_collectionView->reloadData();
}

int HeroListViewController::numberOfItemsInSection(kit::CollectionView *, int)
{
    return int(m_dataArray.size());
}

kit::CollectionViewCell *HeroListViewController::cellForItemAtIndexPath(kit::CollectionView *collectionView,
                                                                        const kit::IndexPath &indexPath)
{
    auto *cell = collectionView->dequeueReusableCell<HeroListCell>(HeroListCell::reuseIdentifier, indexPath);
    if (!cell)
        return nullptr;
    // QList::value returns an empty QVariant past the end, so a stale index gives an empty entry
    // instead of reading out of range.
    const QVariantMap entry = kit::mapValue(m_dataArray.value(indexPath.item()));
    kit::setImageWithURL(cell->HeroBtn(), QUrl(kit::stringValue(entry.value(u"pic"_s))),
                         kit::Bundle::mainBundle().image(u"ios-touxiang.png"_s));
    // The tag is the row index that GoHero reads back, so it is set again each time a tile is
    // reused.
    cell->HeroBtn()->setTag(indexPath.item());
    // Known by target and action: refilling a reused tile adds no second action.
    cell->HeroBtn()->addTarget(this, &HeroListViewController::GoHero);
    cell->HeroName()->setText(kit::stringValue(entry.value(u"title"_s)));
    return cell;
}

void HeroListViewController::didSelectItemAtIndexPath(kit::CollectionView *collectionView,
                                                      const kit::IndexPath &indexPath)
{
    collectionView->deselectItemAtIndexPath(indexPath, true);
}

void HeroListViewController::GoHero(kit::Button *sender)
{
    // Rejects a tag outside the current rows, such as when the host has set fewer rows than the
    // tiles on screen still show.
    if (!sender || sender->tag() < 0 || sender->tag() >= m_dataArray.size())
        return;
    const QVariantMap entry = kit::mapValue(m_dataArray.at(sender->tag()));
    // Opens the user list on the row's url, passed through KXCommon::listRowURL, with the row's
    // title and with isTypeButtonPush set.
    kit::ViewController *list = kit::Storyboard::main().instantiateViewController(
        scenes::UserListViewController, {.urlString = KXCommon::listRowURL(kit::stringValue(entry.value(u"url"_s))),
                                         .userTitle = kit::stringValue(entry.value(u"title"_s)),
                                         .isTypeButtonPush = true});
    // The list screen is presented inside its own navigation controller rather than pushed.
    presentViewController(new CustomNavViewController(list), true);
}
