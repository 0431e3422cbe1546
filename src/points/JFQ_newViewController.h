#pragma once

#include "kit/controls/ImageView.h"
#include "kit/http/Client.h"
#include "kit/lists/TableView.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/text/Label.h"
#include "kit/text/TextView.h"
#include "points/OfferWalls.h"
#include "shell/UserNavViewController.h"

#include <QList>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

class HubGiftPage;

// The gift-progress screen, scene "JFQ_newViewController": a twin of the offer-wall hub with three
// pages (tasks, gifts, rules) and no mall. Its header shows a gift picture that grows with the
// finished tasks; its gift page claims a waiting gift's card when the gift's row is expanded.
// No screen of the app opens it.
class JFQ_newViewController : public UserNavViewController,
                              public kit::TableViewDataSource,
                              public kit::TableViewDelegate,
                              public OfferWalls::DianruAnswers {
    Q_OBJECT
    Q_PROPERTY(bool isPresent READ isPresent WRITE setIsPresent)
public:
    static constexpr int tasksTabTag = 500;
    static constexpr int giftsTabTag = 501;
    static constexpr int rulesTabTag = 502;
    static constexpr int taskTableTag = 600;
    static constexpr double headerHeight = 120;
    static constexpr double tabBarHeight = 40;

    explicit JFQ_newViewController(QObject *parent = nullptr);
    ~JFQ_newViewController() override;

    bool isPresent() const { return m_isPresent; }
    void setIsPresent(bool isPresent) { m_isPresent = isPresent; }

    // getConfig: the task entries, the rules and the progress title; then the progress.
    void requestTask();
    // get: the finished tasks, which pick the picture and the title.
    void requestTaskNum();
    void requestGift();
    void selectAction(kit::Button *sender);
    void goBackNav(kit::Button *sender) override;
    void earnPoints47(kit::Button *sender);

    // The picture and the title for a number of finished tasks.
    struct Progress {
        QString imageName;
        QString title;
    };
    static Progress progressFor(int task, const QString &titleMark);

    // The outlets; asking for one loads the view.
    QList<kit::Button *> JFQ_newButtons();
    kit::View *firstView();
    kit::View *secondView();
    kit::View *thirdView();
    kit::TableView *firstTableView();
    kit::TableView *secondTableView();
    kit::View *noGiftTitle();
    kit::TextView *ruleTextView();
    kit::Label *titleLabel();
    kit::ImageView *giftImageView();
    kit::Label *taskProgressLabel();
    kit::ProgressHUD *HUD();
    kit::Button *selectBtn() const { return m_selectBtn; }
    HubGiftPage *giftPage() const { return m_giftPage; }

    QVariantList titleArr() const { return m_titleArr; }
    QString ruleString() const { return m_ruleString; }
    QString titleMark() const { return m_titleMark; }
    int task() const { return m_task; }
    bool justOne() const { return m_justOne; }
    bool hasLeft() const { return m_left; }
    bool isLoading() const;

    int numberOfRowsInSection(kit::TableView *tableView, int section) override;
    kit::TableViewCell *cellForRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath) override;


protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void buildHeader();
    void buildPages();
    kit::View *addPage(kit::View *page);
    void track(const kit::http::RequestHandle &handle);

    bool m_isPresent = false;
    QList<QPointer<kit::Button>> m_tabButtons;
    QPointer<kit::View> m_firstView;
    QPointer<kit::View> m_thirdView;
    QPointer<kit::TableView> m_firstTableView;
    QPointer<kit::TextView> m_ruleTextView;
    QPointer<kit::Label> m_titleLabel;
    QPointer<kit::ImageView> m_giftImageView;
    QPointer<kit::Label> m_taskProgressLabel;
    QPointer<kit::ProgressHUD> m_HUD;
    QPointer<kit::Button> m_selectBtn;
    HubGiftPage *m_giftPage = nullptr;

    QVariantList m_titleArr;
    QString m_ruleString;
    QString m_titleMark;
    int m_task = 0;
    QVariantMap m_colorDic;
    bool m_justOne = false;
    bool m_left = false;
    QList<kit::http::RequestHandle> m_requests;
};
