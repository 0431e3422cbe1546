#pragma once

#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/screens/TabBar.h"
#include "kit/screens/TabBarController.h"
#include "shell/GetKavelCoinViewController.h"
#include "shell/Scenes.h"

#include <QPixmap>
#include <QPointer>
#include <QVariantList>

#include <functional>

class QAbstractButton;

// The centre of the shell: up to five tabs built from the init document's tab entries, each a
// navigation wrapper around the screen its type names, a marker that slides under the selected
// tab, and the floating get-coins view that leads to the offer-wall hub.
//
// An init document with fewer than five tab entries gets that many tabs (none for none).
class CustomTabViewController : public kit::TabBarController, public kit::TabBarControllerDelegate {
    Q_OBJECT
public:
    static constexpr int maximumTabCount = 5;
    static constexpr double getKavelCoinDelay = 2.5;

    // The scene of a tab's root screen by the entry's type.
    static const kit::Scene<TabRootArguments> &rootSceneForType(int type);
    // The tab-build rewrite of an entry's list address, and the shared clean-up.
    static QString getNewURLString(const QString &url);
    static QString fixedURL(const QString &url);
    static QPixmap imageFromColor(const QColor &color);
    // The bar's button of a tab, or null when there is no such tab.
    static QAbstractButton *tabBarButtonForIndex(kit::TabBar *tabBar, int index);

    // The tab shell a screen lives under: through its containers, else the centre of the key
    // window's drawer container (for presented screens). Null when there is none.
    static CustomTabViewController *fromScreen(kit::ViewController *screen);
    // Hides or shows the floating get-coins view inside an animation named "showJFQ_BUTTON". A tab
    // root hides it before it pushes a screen; the pushed screen shows it again when it goes back.
    // Nothing happens while the view was never shown.
    static void setGetKavelCoinViewHidden(kit::ViewController *screen, bool hidden);

    explicit CustomTabViewController(QObject *parent = nullptr);
    ~CustomTabViewController() override;

    // The "menu"."tab" entries; set before the view loads.
    QVariantList dataArray() const { return m_dataArray; }
    void setDataArray(const QVariantList &dataArray) { m_dataArray = dataArray; }
    // The drawer screen. The tab shell keeps it alive while other screens take it off the drawer
    // container; tab roots put it back when they appear.
    kit::ViewController *leftViewController() const { return m_leftViewController; }
    void setLeftViewController(kit::ViewController *controller);
    // Null until the floating view was shown.
    GetKavelCoinViewController *getKavelCoinController() const { return m_getKavelCoinController; }
    kit::ImageView *selectImage() const { return m_selectImage; }

    // Puts the marker under the selected tab at once (the drawer calls it after selecting tab 0).
    void goFirstIndex();
    void showGetKavelCoinView();

    bool shouldSelectViewController(kit::TabBarController *tabBarController, kit::ViewController *controller) override;
    void didSelectViewController(kit::TabBarController *tabBarController, kit::ViewController *controller) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void placeMarker();
    void finishGetKavelCoinView();

    QVariantList m_dataArray;
    QPointer<kit::ViewController> m_leftViewController;
    QPointer<GetKavelCoinViewController> m_getKavelCoinController;
    QPointer<kit::ImageView> m_selectImage;
};
