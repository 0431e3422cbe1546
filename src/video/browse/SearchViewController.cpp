/*
 * Runs the search home screen: a search row, a history block built from KeywordHistory's stored
 * keywords and a hot-keyword block filled from a site request. Searches from the button, the
 * return key or a keyword button all go through reloadHistoryView, which opens the results screen,
 * records the keyword, rebuilds the history block and slides the hot block below it. The results
 * screen's own queries come back as addSearchHistory notifications. The observer sets
 * m_isNotification first, so reloadHistoryView records those keywords without opening another
 * results screen. m_markArray keeps the history oldest first, and the hot block's top depends on
 * whether a history block exists.
 */
#include "video/browse/SearchViewController.h"

#include "common/KXCommon.h"
#include "config/AppConfig.h"
#include "kit/core/Clock.h"
#include "kit/core/Value.h"
#include "kit/controls/ImageView.h"
#include "kit/http/UrlEncoding.h"
#include "kit/overlays/Toast.h"
#include "kit/screens/DrawerController.h"
#include "kit/screens/NavigationController.h"
#include "kit/screens/Storyboard.h"
#include "kit/text/Keyboard.h"
#include "kit/text/Label.h"
#include "kit/view/Animation.h"
#include "kit/view/Fonts.h"
#include "shell/CustomTabViewController.h"
#include "shell/Scenes.h"
#include "video/browse/KeywordHistory.h"
#include "video/browse/SearchBox.h"

using namespace Qt::StringLiterals;

namespace {

// Seconds taken by each slide of the hot block.
constexpr double kBlockAnimationDuration = 0.2;
// Between the history block's bottom and the hot block.
constexpr double kHotBlockGap = 45;

// Grey with all three channels at two thirds, used for both block titles.
QColor lightGrey()
{
    return QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3);
}

// Both blocks put their title at this same fixed place.
kit::Label *addBlockTitle(kit::View *block, const QString &title)
{
    auto *label = new kit::Label(QRectF(43, 9, 68, 32), block);
    label->setText(title);
    label->setTextColor(lightGrey());
    label->setFont(kit::systemFont(17));
    label->show();
    return label;
}

} // namespace

QString SearchViewController::hotKeywordsURL()
{
    // "&appver=" and the version are appended before decoding, so the whole string, version
    // included, passes through decodePercent.
    const QString configured = AppConfig::siteURL(AppConfig::string(u"kwURL"_s), kit::Settings::HostRole::Mobile)
                               + u"&appver="_s + KXCommon::appVersionText();
    return kit::http::decodePercent(configured).value_or(QString());
}

QStringList SearchViewController::hotKeywordsOf(const QVariant &reply)
{
    QStringList keywords;
    for (const QVariant &item : kit::listValue(reply)) {
        // The check comes before the key test, so elements without a key do not count toward the
        // ten; if elements 2 and 5 have no key, the first twelve elements yield ten keywords.
        if (keywords.size() >= maximumHotKeywords)
            break;
        const QVariant key = kit::valueAt(item, u"key"_s);
        if (!kit::isNull(key))
            keywords.append(kit::stringValue(key));
    }
    return keywords;
}

SearchViewController::SearchViewController(QObject *parent) : UserNavViewController(parent) {}

void SearchViewController::viewDidLoad()
{
    UserNavViewController::viewDidLoad();
    isNavLogoHidden(true);
    setNavLeftModel(0);

    const SearchBox::Row row = SearchBox::build(view());
    m_searchContent = row.field;
    m_searchButton = row.button;
    m_searchButton->addTarget(this, &SearchViewController::GoSearch);
    m_searchContent->setShouldReturn([this](kit::TextField *field) { return textFieldShouldReturn(field); });

    // The history block is built only for a non-empty history; otherwise m_historyView stays null
    // and buildHotView puts the hot block at blockTop.
    m_markArray = KeywordHistory::stored();
    if (!m_markArray.isEmpty())
        buildHistoryView();

    m_HUD = new kit::ProgressHUD(view());
    m_HUD->setLabelText(u"加载中"_s);

    // Created empty here; buildHotView frames it and fills it once the keywords arrive.
    m_hotView = new kit::View(view());
    getKeyWord();

    // Weakly held: the observation ends with the screen, and a screen on its way out records
    // nothing.
    m_searchHistoryID = kit::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(KeywordHistory::addSearchHistoryNotification), [this](const kit::Notification &note) {
            // Set before the call below, which reads it and clears it, so that no results screen
            // is opened for this query.
            m_isNotification = true;
            reloadHistoryView(kit::stringValue(note.userInfo.value(QString::fromLatin1(KeywordHistory::searchTextKey))));
        });
}

void SearchViewController::viewWillAppear(bool animated)
{
    UserNavViewController::viewWillAppear(animated);
    setNavTitle(u"视频搜索"_s);
}

void SearchViewController::viewWillDisappear(bool animated)
{
    UserNavViewController::viewWillDisappear(animated);
    isNavTitleHidden(true);
}

void SearchViewController::viewDidDisappear(bool animated)
{
    UserNavViewController::viewDidDisappear(animated);
    if (kit::DrawerController *drawer = drawerController())
        drawer->setLeftDrawerViewController(nullptr);
}

kit::Button *SearchViewController::addKeywordButton(kit::View *block, int index, const QString &keyword)
{
    // Both blocks place keyword buttons by index through KeywordHistory::buttonFrame, so a history
    // button and a hot button with the same index share a frame within their blocks.
    auto *button = new kit::Button(KeywordHistory::buttonFrame(index), block);
    button->setTitle(keyword);
    button->setTitleColor(Qt::black);
    button->setTitleFont(kit::systemFont(14));
    button->setTitleLineBreakMode(kit::LineBreakMode::TruncatingTail);
    button->setExclusiveTouch(true);
    button->show();
    return button;
}

void SearchViewController::buildHistoryView()
{
    if (m_historyView) {
        m_historyView->hide();
        // Later: one of its buttons may be the sender of the action that rebuilds it.
        m_historyView->deleteLater();
    }
    // A new block is made on every rebuild; m_historyView points at it while the old one waits to
    // be deleted.
    kit::View *block = new kit::View(view());
    m_historyView = block;
    addBlockTitle(block, u"搜索历史"_s);

    auto *clear = new kit::Button(QRectF(188, 10, 74, 30), block);
    clear->setTitle(u"清空记录"_s);
    clear->setTitleColor(QColor::fromRgbF(0.5, 0.5, 0.5));
    clear->setTitleFont(kit::systemFont(17));
    clear->addTarget(this, &SearchViewController::ClearAll);

    // Newest first: m_markArray is kept oldest first, so button i shows element size-1-i;
    // ["a","b","c"] gives buttons c, b, a, and no more than KeywordHistory::limit buttons are
    // made.
    const int shown = std::min<int>(m_markArray.size(), KeywordHistory::limit);
    for (int i = 0; i < shown; ++i) {
        kit::Button *button = addKeywordButton(block, i, m_markArray.at(m_markArray.size() - 1 - i));
        button->addTarget(this, &SearchViewController::historyPointChoose);
    }
    // The block's height follows the number of buttons shown; reloadHistoryView and buildHotView
    // place the hot block 45 points below it.
    const double height = KeywordHistory::blockHeight(shown);
    block->setFrame(QRectF(0, blockTop, blockWidth, height));

    // Inside the block's bottom edge: a child outside its parent's bounds is not drawn here.
    auto *rule = new kit::ImageView(QRectF(20, height - 1, 280, 1), block);
    rule->setImageNamed(u"AboutKavel.png"_s);
    view()->addSubview(block);
}

void SearchViewController::getKeyWord()
{
    if (m_HUD) {
        view()->bringSubviewToFront(m_HUD);
        m_HUD->show(true);
    }
    // Any earlier keyword request is cancelled, so only the newest reply builds the hot block.
    m_keywordRequest.cancel();
    m_keywordRequest = KXCommon::sharedCommon().requestGETInViewController(
        this, hotKeywordsURL(),
        [this](const kit::http::Response &, const QVariant &reply) {
            if (m_HUD)
                m_HUD->hide(true);
            const QStringList keywords = hotKeywordsOf(reply);
            // The keywords are captured by value and the block is built in a later main-thread
            // turn.
            kit::mainAsync(this, [this, keywords] { buildHotView(keywords); });
        },
        [this](const kit::http::Response &, const kit::http::Error &) {
            if (m_HUD)
                m_HUD->hide(true);
            // On failure the hot block gets no frame and no buttons.
            kit::Toast::show(view(), u"加载失败"_s, 1.0, kit::Toast::Position::Center);
        });
}

void SearchViewController::buildHotView(const QStringList &keywords)
{
    if (!m_hotView)
        return;
    // Below the history block when there is one, otherwise at blockTop; for example, a 150-point
    // history block puts the hot block at y = 195.
    const double top = m_historyView && !m_markArray.isEmpty() ? m_historyView->frame().height() + kHotBlockGap : blockTop;
    m_hotView->setFrame(QRectF(0, top, blockWidth, hotBlockHeight));
    addBlockTitle(m_hotView, u"热门搜索"_s);
    for (int i = 0; i < std::min<int>(keywords.size(), maximumHotKeywords); ++i) {
        kit::Button *button = addKeywordButton(m_hotView, i, keywords.at(i));
        button->addTarget(this, &SearchViewController::HotPointChoose);
    }
}

void SearchViewController::moveHotView(const QRectF &frame)
{
    if (!m_hotView)
        return;
    // The QPointer lets the animation skip the frame change if the block is deleted before the
    // animation runs.
    QPointer<kit::View> hot = m_hotView;
    kit::Animation::animate(this, kBlockAnimationDuration, [hot, frame] {
        if (hot)
            hot->setFrame(frame);
    });
}

void SearchViewController::openResults()
{
    // The results screen takes the box's text, not reloadHistoryView's argument;
    // searchForKeywordOf puts a keyword button's title in the box first so that the two match.
    kit::ViewController *results = kit::Storyboard::main().instantiateViewController(
        scenes::SearchDetallViewController, {.searchForText = m_searchContent ? m_searchContent->text() : QString()});
    pushHidingBottomBar(results, [this] { kit::endEditing(view()); });
}

void SearchViewController::reloadHistoryView(const QString &text)
{
    // A query that came from the results screen clears the flag and opens nothing; every other
    // query opens the results.
    if (m_isNotification)
        m_isNotification = false;
    else
        openResults();

    if (!text.isEmpty()) {
        // From the store, not this screen's copy: another search screen may have changed it since.
        m_markArray = KeywordHistory::record(KeywordHistory::stored(), text);
        // Rebuilt from the new list, then the hot block slides to 45 points below the new block's
        // height.
        buildHistoryView();
        moveHotView(QRectF(0, m_historyView->frame().height() + kHotBlockGap, blockWidth, hotBlockHeight));
    }
    // The list is stored even when the text is empty, and then it is written back unchanged.
    KeywordHistory::store(m_markArray);
}

void SearchViewController::searchForKeywordOf(kit::Button *button)
{
    const QString keyword = button->title();
    if (m_searchContent)
        m_searchContent->setText(keyword);
    reloadHistoryView(keyword);
}

void SearchViewController::historyPointChoose(kit::Button *sender)
{
    if (sender)
        searchForKeywordOf(sender);
}

void SearchViewController::HotPointChoose(kit::Button *sender)
{
    // Hot buttons with an empty title are ignored; history buttons are not checked.
    if (sender && !sender->title().isEmpty())
        searchForKeywordOf(sender);
}

void SearchViewController::ClearAll(kit::Button *sender)
{
    Q_UNUSED(sender)
    if (m_historyView) {
        m_historyView->hide();
        // Later: the clear button is the sender of this action.
        m_historyView->deleteLater();
        // Cleared so that a later buildHotView puts the hot block at blockTop.
        m_historyView = nullptr;
    }
    m_markArray.clear();
    KeywordHistory::clear();
    if (!m_hotView)
        return;
    // The frame change between begin and commit is animated over kBlockAnimationDuration, moving
    // the hot block back to blockTop.
    kit::Animation::begin(u"aaa"_s);
    kit::Animation::setDuration(kBlockAnimationDuration);
    m_hotView->setFrame(QRectF(0, blockTop, blockWidth, hotBlockHeight));
    kit::Animation::commit();
}

void SearchViewController::GoSearch(kit::Button *sender)
{
    Q_UNUSED(sender)
    const QString text = m_searchContent ? m_searchContent->text() : QString();
    if (SearchBox::buttonMaySearch(view(), text))
        reloadHistoryView(text);
}

bool SearchViewController::textFieldShouldReturn(kit::TextField *textField)
{
    const QString text = textField ? textField->text() : QString();
    if (SearchBox::returnMaySearch(text))
        reloadHistoryView(text);
    return true;
}

void SearchViewController::goBackNav(kit::Button *sender)
{
    Q_UNUSED(sender)
    CustomTabViewController::setGetKavelCoinViewHidden(this, false);
    if (kit::NavigationController *nav = navigationController())
        nav->popViewController(true);
}
