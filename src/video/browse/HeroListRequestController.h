#pragma once

#include "video/browse/HeroListViewController.h"
#include "video/browse/PagedTabViewController.h"

#include <QPointer>

// The hero tab: the paging host around an embedded HeroListViewController, its tiles the page
// replies' "data".
class HeroListRequestController : public PagedTabViewController {
    Q_OBJECT
public:

    explicit HeroListRequestController(QObject *parent = nullptr);

    HeroListViewController *heroListViewController() const { return m_heroListViewController; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // "data"; a reply that is not a dictionary, or a "data" that is not an array, is an empty page.
    QVariantList listOfReply(const QVariant &reply) const override;

private:
    QPointer<HeroListViewController> m_heroListViewController;
};
