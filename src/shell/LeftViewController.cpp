#include "shell/LeftViewController.h"

#include "common/KXCommon.h"
#include "config/AppConfig.h"
#include "config/InitDocument.h"
#include "config/Share.h"
#include "kit/core/Bundle.h"
#include "kit/core/DeviceProfile.h"
#include "kit/core/Guard.h"
#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "kit/overlays/AlertView.h"
#include "kit/screens/DrawerController.h"
#include "kit/screens/Storyboard.h"
#include "kit/view/Fonts.h"
#include "kit/webimage/WebImage.h"
#include "net/KXADSupport.h"
#include "shell/CustomNavViewController.h"
#include "shell/CustomTabViewController.h"
#include "shell/LoginGate.h"
#include "shell/Scenes.h"
#include "shell/ShellLog.h"
#include "user/UserInfo.h"

using namespace Qt::StringLiterals;

const QString LeftTableViewCell::reuseIdentifier = u"RightTableViewCell"_s;
const QColor LeftTableViewCell::selectedColor = QColor(30, 30, 30, 255);

namespace {

const QColor kDrawerColor(0x23, 0x2A, 0x35);
const QColor kEntryTextColor(Qt::white);
const QColor kMutedTextColor(0x9A, 0xA3, 0xB2);
const QString kAvatarPlaceholder = u"user_icon.png"_s;
const QString kUrlKey = u"url"_s;

// Loaded from the main bundle on each call. It serves both as the signed-out avatar and as the
// placeholder while a remote avatar downloads.
QPixmap avatarPlaceholder()
{
    return kit::Bundle::mainBundle().image(kAvatarPlaceholder);
}

// Gives the drawer's text buttons their shared look: system font at the given size and a white
// title. Callers add the border and the target.
kit::Button *makeTextButton(const QRectF &frame, const QString &title, double fontSize, QWidget *parent)
{
    auto *button = new kit::Button(frame, parent);
    button->setTitle(title);
    button->setTitleFont(kit::systemFont(fontSize));
    button->setTitleColor(kEntryTextColor);
    return button;
}

} // namespace

LeftTableViewCell::LeftTableViewCell(QWidget *parent) : kit::TableViewCell(parent)
{
    setUp();
}

LeftTableViewCell::LeftTableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : kit::TableViewCell(style, reuseIdentifier, parent)
{
    setUp();
}

// Runs from both constructors, so cells made through the registered class and cells made by hand
// are built the same way. The final layoutSubviews call frames the new views at once.
void LeftTableViewCell::setUp()
{
    auto *selected = new kit::View;
    selected->setBackgroundColor(selectedColor);
    setSelectedBackgroundView(selected);
    setBackgroundColor(Qt::transparent);

    m_iconImageView = new kit::ImageView(contentView());
    m_iconImageView->setContentMode(kit::ImageView::ContentMode::ScaleAspectFit);
    m_titleLabel = new kit::Label(contentView());
    m_titleLabel->setFont(kit::systemFont(15));
    m_titleLabel->setTextColor(kEntryTextColor);
    layoutSubviews();
}

// The guard covers calls made before setUp has created the views. The icon is a 22-point square at
// x 20, centred vertically. The title runs from x 54 to 10 points short of the right edge and
// never gets a negative width. A 44-tall, 256-wide cell puts the icon at y 11 and gives the title
// a width of 192.
void LeftTableViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    if (!m_iconImageView || !m_titleLabel)
        return;
    const double height = contentView()->frame().height();
    m_iconImageView->setFrame(QRectF(20, (height - 22) / 2, 22, 22));
    m_titleLabel->setFrame(QRectF(54, 0, std::max(0.0, frame().width() - 64), height));
}

LeftViewController::LeftViewController(QObject *parent) : kit::ViewController(parent) {}

// The table was given this controller as data source and delegate; both are cleared so the table
// cannot call back into it after destruction.
LeftViewController::~LeftViewController()
{
    if (m_LeftTableView) {
        m_LeftTableView->setDataSource(nullptr);
        m_LeftTableView->setDelegate(nullptr);
    }
}

// Returns empty unless bid passes kit::isDigitId, and myIdolClicked takes empty to mean there is
// nothing to open. Otherwise the idol path, carrying the bid, is appended to the mobile host.
QString LeftViewController::idolURL(const QString &mobileHost, const QString &bid)
{
    if (!kit::isDigitId(bid))
        return {};
    return mobileHost + u"/mobile/home.php?action=idol&bid=%1&from=ios"_s.arg(bid);
}

// Gives the height left for the table below the status-bar offset once the two bottom entries and
// the coin-store card have taken theirs. When the card is hidden, its height goes back to the
// table.
double LeftViewController::tableHeight(double viewHeight, bool coinstoreShown, double systemVersion)
{
    const double top = systemVersion < 7.0 ? 0 : 20;
    const double laidOut = viewHeight - top - 2 * entryHeight - coinstoreHeight;
    return coinstoreShown ? laidOut : laidOut + coinstoreHeight;
}

void LeftViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    kit::View *root = view();
    root->setBackgroundColor(kDrawerColor);

    // The drawer is always 256 points wide, however tall the window is.
    QRectF bounds = root->bounds();
    bounds.setWidth(drawerWidth);
    root->setFrame(QRectF(root->frame().topLeft(), bounds.size()));

    const double systemVersion = kit::DeviceProfile::current().systemVersion;
    const double top = systemVersion < 7.0 ? 0 : 20;
    // The table is first sized as if the card were shown; viewWillAppear resizes it once
    // offer-wall support has been read.
    m_LeftTableView = new kit::TableView(QRectF(0, top, drawerWidth, tableHeight(bounds.height(), true, systemVersion)));
    m_LeftTableView->setBackgroundColor(Qt::transparent);
    m_LeftTableView->setSeparatorStyle(kit::TableView::SeparatorStyle::None);
    m_LeftTableView->setScrollsToTop(false);
    m_LeftTableView->registerClass<LeftTableViewCell>(LeftTableViewCell::reuseIdentifier);
    m_LeftTableView->setDataSource(this);
    m_LeftTableView->setDelegate(this);
    root->addSubview(m_LeftTableView);

    // The order matters here. buildHeader sets the header on m_LeftTableView, so the table must
    // exist first, and the label setters below need views that both builders create.
    buildHeader();
    buildEntries();

    m_menuName->setText(AppConfig::string(u"menuName"_s));
    m_copyrightTitle->setText(AppConfig::string(u"copyrightTitle"_s));
    m_coinstoreTitle->setText(Share::sharedShare().jifenName());
    // The drawer starts in the signed-out look, and viewWillAppear switches it once the counts
    // load. The url map is emptied, and cellForRowAtIndexPath fills it again.
    showSignedOut();
    m_UserUrlDic.clear();
}

void LeftViewController::buildHeader()
{
    auto *header = new kit::View(QRectF(0, 0, drawerWidth, headerHeight));

    m_avatarImageView = new kit::ImageView(QRectF(20, 20, 64, 64), header);
    m_avatarImageView->setContentMode(kit::ImageView::ContentMode::ScaleAspectFill);
    m_avatarImageView->setCornerRadius(32);
    m_avatarImageView->setClipsToBounds(true);
    // The avatar button lies over the avatar image and, like the login button, starts the login
    // flow. loadUserInfo disables both when the user is signed in.
    m_avatarButton = new kit::Button(QRectF(20, 20, 64, 64), header);
    m_avatarButton->addTarget(this, &LeftViewController::loginAction);

    m_nickName = new kit::Label(QRectF(98, 24, 150, 24), header);
    m_nickName->setFont(kit::font(u"Helvetica-Bold"_s, 16));
    m_nickName->setTextColor(kEntryTextColor);

    m_loginButton = makeTextButton(QRectF(98, 36, 96, 30), u"登录 / 注册"_s, 15, header);
    m_loginButton->setBorder(1, kMutedTextColor);
    m_loginButton->setCornerRadius(4);
    m_loginButton->addTarget(this, &LeftViewController::loginAction);

    m_logoutButton = makeTextButton(QRectF(98, 56, 52, 24), u"退出"_s, 13, header);
    m_logoutButton->setBorder(1, kMutedTextColor);
    m_logoutButton->setCornerRadius(4);
    m_logoutButton->addTarget(this, &LeftViewController::logoutAction);

    m_myIdol = makeTextButton(QRectF(158, 56, 80, 24), u"我的偶像"_s, 13, header);
    m_myIdol->setBorder(1, kMutedTextColor);
    m_myIdol->setCornerRadius(4);
    m_myIdol->addTarget(this, &LeftViewController::myIdolClicked);

    m_menuName = new kit::Label(QRectF(20, headerHeight - 36, drawerWidth - 40, 28), header);
    m_menuName->setFont(kit::systemFont(13));
    m_menuName->setTextColor(kMutedTextColor);
    auto *line = new kit::View(QRectF(20, headerHeight - 1, drawerWidth - 40, 1), header);
    line->setBackgroundColor(QColor(0x3A, 0x43, 0x52));

    m_LeftTableView->setTableHeaderView(header);
}

void LeftViewController::buildEntries()
{
    kit::View *root = view();
    const double height = root->bounds().height();

    m_coinstoreView = new kit::View(QRectF(0, height - 2 * entryHeight - coinstoreHeight, drawerWidth, coinstoreHeight));
    kit::setAutoresizingMask(m_coinstoreView, kit::FlexibleTopMargin);
    auto *card = new kit::View(QRectF(16, 14, drawerWidth - 32, coinstoreHeight - 28), m_coinstoreView);
    card->setBackgroundColor(QColor(0x2E, 0x37, 0x46));
    card->setCornerRadius(6);
    auto *coin = new kit::ImageView(QRectF(16, 20, 40, 40), card);
    coin->setImageNamed(u"user_kavel_coin.png"_s);
    coin->setContentMode(kit::ImageView::ContentMode::ScaleAspectFit);
    m_coinstoreTitle = new kit::Label(QRectF(68, 0, card->frame().width() - 110, card->frame().height()), card);
    m_coinstoreTitle->setFont(kit::font(u"Helvetica-Bold"_s, 17));
    m_coinstoreTitle->setTextColor(QColor(0xF5, 0xA6, 0x23));
    // A 12-point red dot near the card's right edge, centred vertically. viewWillAppear hides and
    // shows it together with the card.
    m_taskBadView = new kit::View(QRectF(card->frame().width() - 30, (card->frame().height() - 12) / 2, 12, 12), card);
    m_taskBadView->setBackgroundColor(QColor(0xE8, 0x3B, 0x3B));
    m_taskBadView->setCornerRadius(6);
    // A button with no title or image covers the whole card and takes the tap, so the coin and the
    // title need no targets.
    m_coinstoreButton = new kit::Button(card->bounds(), card);
    m_coinstoreButton->addTarget(this, &LeftViewController::coinstoreAction);
    root->addSubview(m_coinstoreView);

    m_appealButton = makeTextButton(QRectF(0, height - 2 * entryHeight, drawerWidth, entryHeight), u"申诉"_s, 15, root);
    m_appealButton->setContentHorizontalAlignment(kit::ContentHorizontalAlignment::Left);
    m_appealButton->setContentEdgeInsets(kit::edgeInsets(0, 54, 0, 0));
    m_appealButton->addTarget(this, &LeftViewController::openAppeal);
    kit::setAutoresizingMask(m_appealButton, kit::FlexibleTopMargin);

    m_copyrightButton = new kit::Button(QRectF(0, height - entryHeight, drawerWidth, entryHeight), root);
    m_copyrightButton->addTarget(this, &LeftViewController::copyrightAction);
    kit::setAutoresizingMask(m_copyrightButton, kit::FlexibleTopMargin);
    m_copyrightTitle = new kit::Label(QRectF(54, 0, drawerWidth - 64, entryHeight), m_copyrightButton);
    m_copyrightTitle->setFont(kit::systemFont(15));
    m_copyrightTitle->setTextColor(kEntryTextColor);

    auto *line = new kit::View(QRectF(20, height - 2 * entryHeight, drawerWidth - 40, 1), root);
    line->setBackgroundColor(QColor(0x3A, 0x43, 0x52));
    kit::setAutoresizingMask(line, kit::FlexibleTopMargin);
    for (QWidget *w : std::initializer_list<QWidget *>{m_coinstoreView, m_appealButton, m_copyrightButton, line})
        w->show();
}

void LeftViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    // Support is read on every appearance, so offer walls switched on later show the card the next
    // time the drawer appears.
    const bool walls = KXADSupport::shareADSupport().supportWallAD();
    m_coinstoreView->setHidden(!walls);
    m_taskBadView->setHidden(!walls);
    // From the layout each time, so that appearing again never grows it.
    QRectF frame = m_LeftTableView->frame();
    frame.setHeight(tableHeight(view()->bounds().height(), walls, kit::DeviceProfile::current().systemVersion));
    m_LeftTableView->setFrame(frame);

    UserInfo &user = UserInfo::sharedInfo();
    if (user.didLogin()) {
        // The counts load only starts when the user is signed in, and the guard drops the callback
        // if this controller is gone.
        user.loadCountsDataWithSuccess(kit::guard(this, [this] {
            // A reply that arrives after a logout must not bring the signed-in header back.
            if (UserInfo::sharedInfo().didLogin())
                loadUserInfo();
        }));
    }
}

void LeftViewController::viewDidAppear(bool animated)
{
    kit::ViewController::viewDidAppear(animated);
    // Reloading on every appearance also refills m_UserUrlDic for the rows that get cells.
    m_LeftTableView->reloadData();
}

// Sets the signed-in look: the avatar comes from the user data's "normal" field, with the bundle
// placeholder shown meanwhile. The login entry points are disabled and hidden, and the logout and
// idol buttons are enabled and shown. showSignedOut sets the exact opposite, so the two must
// change together.
void LeftViewController::loadUserInfo()
{
    const UserInfo &user = UserInfo::sharedInfo();
    kit::setImageWithURL(m_avatarImageView, QUrl(kit::stringValue(user.userData().value(u"normal"_s))),
                         avatarPlaceholder());
    m_avatarButton->setEnabled(false);
    m_loginButton->setEnabled(false);
    m_loginButton->setHidden(true);
    m_logoutButton->setHidden(false);
    m_logoutButton->setEnabled(true);
    m_nickName->setText(user.nickName());
    m_nickName->setHidden(false);
    m_myIdol->setHidden(false);
    m_myIdol->setEnabled(true);
}

void LeftViewController::showSignedOut()
{
    m_avatarImageView->setImage(avatarPlaceholder());
    m_avatarButton->setEnabled(true);
    m_loginButton->setEnabled(true);
    m_loginButton->setHidden(false);
    m_logoutButton->setHidden(true);
    m_logoutButton->setEnabled(false);
    m_nickName->setText(QString());
    m_nickName->setHidden(true);
    m_myIdol->setHidden(true);
    m_myIdol->setEnabled(false);
}

// Uses the drawer container as presenter when there is one, falling back to this screen.
void LeftViewController::presentFromContainer(kit::ViewController *screen)
{
    kit::ViewController *container = drawerController();
    (container ? container : this)->presentViewController(screen, true);
}

void LeftViewController::loginAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    kit::ViewController *container = drawerController();
    // When the login flow calls back, the header switches to the signed-in look, unless this
    // screen has been destroyed.
    LoginGate::presentLogin(container ? container : this, kit::guard(this, [this] { loadUserInfo(); }));
}

void LeftViewController::logoutAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    auto *alert = new kit::AlertView(QString(), u"退出当前账号？"_s, u"取消"_s, {u"退出"_s});
    // Only the first other button signs out. It clears the login flag, the saved account and the
    // cookies, then resets the header at once without waiting for a reload.
    alert->setClickedHandler(this, [this, alert](int index) {
        if (index != alert->firstOtherButtonIndex())
            return;
        UserInfo &user = UserInfo::sharedInfo();
        user.setDidLogin(false);
        user.removeFromDiskWithAccount();
        user.removeUserCookies();
        showSignedOut();
    });
    alert->show();
}

void LeftViewController::copyrightAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    kit::ViewController *about = kit::Storyboard::main().instantiateViewController(scenes::LinkViewController);
    presentFromContainer(new CustomNavViewController(about));
}

// Uses the same hub and login gate as the floating badge, but presents through
// presentFromContainer.
void LeftViewController::coinstoreAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    LoginGate::requireLogin(this, kit::guard(this, [this] {
        kit::ViewController *hub =
            kit::Storyboard::main().instantiateViewController(scenes::JFQ_FourViewController, {.isPresent = true});
        presentFromContainer(new CustomNavViewController(hub));
    }));
}

void LeftViewController::openAppeal(kit::Button *sender)
{
    Q_UNUSED(sender)
    kit::ViewController *appeal = kit::Storyboard::main().instantiateViewController(scenes::AppealViewController);
    // Unlike the other entries, the appeal screen is presented by this screen itself rather than
    // by the drawer container.
    presentViewController(new CustomNavViewController(appeal), true);
}

void LeftViewController::myIdolClicked(kit::Button *sender)
{
    Q_UNUSED(sender)
    const QString url = idolURL(kit::Settings::instance().host(kit::Settings::HostRole::Mobile),
                                UserInfo::sharedInfo().bid());
    // An empty or non-numeric user id leaves the tap with nothing but a log line.
    if (url.isEmpty()) {
        qCInfo(lcShell) << "my idols: no usable user id";
        return;
    }
    // Unlike the table rows, the idol page asks for no second web view.
    openWebPage(u"我的偶像"_s, url, false);
}

void LeftViewController::openWebPage(const QString &title, const QString &url, bool isNeedSecondWebView)
{
    kit::ViewController *page = kit::Storyboard::main().instantiateViewController(
        scenes::HomePageWebViewController,
        {.urlString = url, .title = title, .isPresent = true, .isNeedSecondWebView = isNeedSecondWebView});
    presentFromContainer(new CustomNavViewController(page));
}

// There is one section with one row per entry of m_dataArray; the section index is ignored.
int LeftViewController::numberOfRowsInSection(kit::TableView *tableView, int section)
{
    Q_UNUSED(tableView)
    Q_UNUSED(section)
    return int(m_dataArray.size());
}

kit::TableViewCell *LeftViewController::cellForRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath)
{
    auto *cell = tableView->dequeueReusableCell<LeftTableViewCell>(LeftTableViewCell::reuseIdentifier);
    if (!cell)
        cell = new LeftTableViewCell(kit::TableViewCell::Style::Default, LeftTableViewCell::reuseIdentifier);
    // value() gives an empty variant past the array. The icon shows a bundle image named like the
    // entry while the pic URL loads. The row's url is stored under the row number as a string key,
    // and didSelectRowAtIndexPath reads it back by the same key.
    const DrawerEntry entry = DrawerEntry::from(m_dataArray.value(indexPath.row));
    cell->titleLabel()->setText(entry.name);
    kit::setImageWithURL(cell->iconImageView(), QUrl(entry.pic), kit::Bundle::mainBundle().image(entry.name));
    m_UserUrlDic.insert(QString::number(indexPath.row), entry.url);
    // A selection background sized to the cell replaces the one setUp made.
    auto *selected = new kit::View(QRectF(QPointF(0, 0), cell->frame().size()));
    selected->setBackgroundColor(LeftTableViewCell::selectedColor);
    cell->setSelectedBackgroundView(selected);
    return cell;
}

// Each row is set transparent just before it shows, so the drawer colour stays behind it.
void LeftViewController::willDisplayCell(kit::TableView *tableView, kit::TableViewCell *cell, const kit::IndexPath &indexPath)
{
    Q_UNUSED(tableView)
    Q_UNUSED(indexPath)
    cell->setBackgroundColor(Qt::transparent);
}

// Row 0 never opens a page. It selects the first tab, puts the marker under it without animation,
// and toggles the left drawer side. Any other row takes its recorded url through drawerRowURL and
// opens it in a web page titled with the entry name, with a second web view.
void LeftViewController::didSelectRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath)
{
    Q_UNUSED(tableView)
    kit::DrawerController *container = drawerController();
    if (indexPath.row == 0) {
        if (auto *tabs = qobject_cast<CustomTabViewController *>(container ? container->centerViewController() : nullptr)) {
            tabs->setSelectedIndex(0);
            tabs->goFirstIndex();
        }
        if (container)
            container->toggleDrawerSide(kit::DrawerSide::Left, true);
        return;
    }
    const QString url = KXCommon::drawerRowURL(m_UserUrlDic.value(QString::number(indexPath.row)));
    openWebPage(DrawerEntry::from(m_dataArray.value(indexPath.row)).name, url, true);
}
