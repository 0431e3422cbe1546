#pragma once

#include "kit/controls/ImageView.h"
#include "points/HubBaseViewController.h"

#include <QPointer>

class HubGiftPage;

// The gift-progress screen, scene "JFQ_newViewController": a twin of the offer-wall hub with three
// pages (tasks, gifts, rules) and no mall. Its header shows a gift picture that grows with the
// finished tasks; its gift page claims a waiting gift's card when the gift's row is expanded.
// No screen of the app opens it.
class JFQ_newViewController : public HubBaseViewController {
    Q_OBJECT
public:
    static constexpr int giftsTabTag = 501;
    static constexpr int rulesTabTag = 502;
    static constexpr double headerHeight = 120;

    explicit JFQ_newViewController(QObject *parent = nullptr);
    ~JFQ_newViewController() override;

    // getConfig: the task entries, the rules and the progress title; then the progress.
    void requestTask() override;
    // get: the finished tasks, which pick the picture and the title.
    void requestTaskNum();
    void requestGift();
    void selectAction(kit::Button *sender) override;
    void earnPoints47(kit::Button *sender) override;

    // The picture and the title for a number of finished tasks.
    struct Progress {
        QString imageName;
        QString title;
    };
    static Progress progressFor(int task, const QString &titleMark);

    // The outlets; asking for one loads the view.
    kit::View *secondView();
    kit::View *thirdView();
    kit::TableView *secondTableView();
    kit::View *noGiftTitle();
    kit::ImageView *giftImageView();
    kit::Label *taskProgressLabel();
    HubGiftPage *giftPage() const { return m_giftPage; }

    QString titleMark() const { return m_titleMark; }
    int task() const { return m_task; }
    bool isLoading() const override;

    kit::TableViewCell *cellForRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void appearOnTasksTab() override;

private:
    void buildHeader();
    void buildPages();

    QPointer<kit::View> m_thirdView;
    QPointer<kit::ImageView> m_giftImageView;
    QPointer<kit::Label> m_taskProgressLabel;
    HubGiftPage *m_giftPage = nullptr;

    QString m_titleMark;
    int m_task = 0;
};
