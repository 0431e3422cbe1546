#pragma once

#include "kit/controls/Button.h"
#include "kit/view/View.h"
#include "shell/UserNavViewController.h"
#include "video/browse/VideoListViewController.h"

#include <QPointer>

// The watch history: the videos the play and live screens wrote, newest first, in the video grid
// without pull-to-refresh or load-more, read again on every appearance. Its bar's delete button
// clears the whole history after a confirmation.
class HistoryViewController : public UserNavViewController {
    Q_OBJECT
public:
    static const QString alertAnimationName; // "alertGo"

    explicit HistoryViewController(QObject *parent = nullptr);

    // Null until the view has loaded.
    VideoListViewController *videoList() const { return m_videoList; }
    kit::View *deleteAlertView() const { return m_deleteAlertView; }
    kit::View *deleteAlertBg() const { return m_deleteAlertBg; }
    kit::Button *deleteSureButton() const { return m_deleteSureButton; }
    kit::Button *deleteCancelButton() const { return m_deleteCancelButton; }

    // Shows the stored history, or hides the grid and disables delete when there is none.
    void loadCacheData();
    // The delete button (1050) asks for a confirmation; other tags do nothing.
    void toPushNav(kit::Button *sender) override;
    void deleteSure(kit::Button *sender);
    void deleteCancel(kit::Button *sender);
    // Shows the floating get-coins view again and goes back.
    void goBackNav(kit::Button *sender) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void buildDeleteAlert();
    void hideDeleteAlert();

    QPointer<VideoListViewController> m_videoList;
    QPointer<kit::View> m_deleteAlertView;
    QPointer<kit::View> m_deleteAlertBg;
    QPointer<kit::Button> m_deleteSureButton;
    QPointer<kit::Button> m_deleteCancelButton;
};
