#include "web/WebScenes.h"

#include "kit/screens/Storyboard.h"
#include "kit/web/WebView.h"
#include "shell/Scenes.h"
#include "web/HomePageWebViewController.h"
#include "web/KXWebViewController.h"
#include "web/WebBridge.h"

void registerWebScenes()
{
    // Before any web view exists, so that the engine hands the bridge's links to the pages.
    kit::WebView::registerAppScheme(QByteArray(WebBridge::scheme));
    kit::Storyboard::registerScene<HomePageWebViewController>(scenes::HomePageWebViewController);
    kit::Storyboard::registerScene<KXWebViewController>(scenes::KXWebViewController);
}
