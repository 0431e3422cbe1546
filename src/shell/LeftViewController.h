#pragma once

#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/lists/TableView.h"
#include "kit/lists/TableViewCell.h"
#include "kit/screens/ViewController.h"
#include "kit/text/Label.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariantList>

// A row of the drawer: an icon and a title, a dark grey background while selected.
class LeftTableViewCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static const QString reuseIdentifier; // "RightTableViewCell"
    static const QColor selectedColor;    // 30/255 grey

    explicit LeftTableViewCell(QWidget *parent = nullptr);
    LeftTableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent = nullptr);

    kit::ImageView *iconImageView() const { return m_iconImageView; }
    kit::Label *titleLabel() const { return m_titleLabel; }

protected:
    void layoutSubviews() override;

private:
    void setUp();

    QPointer<kit::ImageView> m_iconImageView;
    QPointer<kit::Label> m_titleLabel;
};

// The drawer, the left side of the shell: the user header (avatar, nickname, login and logout,
// my idols), the server's menu rows, and the coin-store (only while the offer walls are on),
// appeal and about entries. Row 0 goes back to the first tab; every other row opens its page in the
// in-app web page, where any link opens a second page.
class LeftViewController : public kit::ViewController, public kit::TableViewDataSource, public kit::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr double drawerWidth = 256;
    static constexpr double headerHeight = 150;
    static constexpr double coinstoreHeight = 108;
    static constexpr double entryHeight = 44;

    explicit LeftViewController(QObject *parent = nullptr);
    ~LeftViewController() override;

    // The init document's "menu"."chouti" entries; set before the view loads.
    QVariantList dataArray() const { return m_dataArray; }
    void setDataArray(const QVariantList &dataArray) { m_dataArray = dataArray; }
    // Row number as text -> the row's "url", filled as rows are made.
    QHash<QString, QString> userUrlDic() const { return m_UserUrlDic; }

    // The my-idols page of a user; empty unless bid is digits.
    static QString idolURL(const QString &mobileHost, const QString &bid);
    // The table's height with and without the coin-store area, from the drawer's height.
    static double tableHeight(double viewHeight, bool coinstoreShown, double systemVersion);

    // The outlets; null until the view has loaded.
    kit::Label *menuName() const { return m_menuName; }
    kit::Label *copyrightTitle() const { return m_copyrightTitle; }
    kit::Label *coinstoreTitle() const { return m_coinstoreTitle; }
    kit::TableView *LeftTableView() const { return m_LeftTableView; }
    kit::Button *avatarButton() const { return m_avatarButton; }
    kit::ImageView *avatarImageView() const { return m_avatarImageView; }
    kit::Button *loginButton() const { return m_loginButton; }
    kit::Button *logoutButton() const { return m_logoutButton; }
    kit::Button *myIdol() const { return m_myIdol; }
    kit::Label *nickName() const { return m_nickName; }
    kit::View *coinstoreView() const { return m_coinstoreView; }
    kit::View *taskBadView() const { return m_taskBadView; }
    kit::Button *appealButton() const { return m_appealButton; }
    kit::Button *copyrightButton() const { return m_copyrightButton; }
    kit::Button *coinstoreButton() const { return m_coinstoreButton; }

    // Fills the header with the signed-in user.
    void loadUserInfo();

    void loginAction(kit::Button *sender);
    void logoutAction(kit::Button *sender);
    void copyrightAction(kit::Button *sender);
    void coinstoreAction(kit::Button *sender);
    void openAppeal(kit::Button *sender);
    void myIdolClicked(kit::Button *sender);

    int numberOfRowsInSection(kit::TableView *tableView, int section) override;
    kit::TableViewCell *cellForRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath) override;
    void willDisplayCell(kit::TableView *tableView, kit::TableViewCell *cell, const kit::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void buildHeader();
    void buildEntries();
    void showSignedOut();
    void presentFromContainer(kit::ViewController *screen);
    void openWebPage(const QString &title, const QString &url, bool isNeedSecondWebView);

    QVariantList m_dataArray;
    QHash<QString, QString> m_UserUrlDic;

    QPointer<kit::Label> m_menuName;
    QPointer<kit::Label> m_copyrightTitle;
    QPointer<kit::Label> m_coinstoreTitle;
    QPointer<kit::TableView> m_LeftTableView;
    QPointer<kit::Button> m_avatarButton;
    QPointer<kit::ImageView> m_avatarImageView;
    QPointer<kit::Button> m_loginButton;
    QPointer<kit::Button> m_logoutButton;
    QPointer<kit::Button> m_myIdol;
    QPointer<kit::Label> m_nickName;
    QPointer<kit::View> m_coinstoreView;
    QPointer<kit::View> m_taskBadView;
    QPointer<kit::Button> m_coinstoreButton;
    QPointer<kit::Button> m_appealButton;
    QPointer<kit::Button> m_copyrightButton;
};
