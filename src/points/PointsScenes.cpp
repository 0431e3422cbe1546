#include "points/PointsScenes.h"

#include "kit/screens/Storyboard.h"
#include "points/AppealViewController.h"
#include "points/ChuKong_ViewController.h"
#include "points/ConvertCoinViewController.h"
#include "points/JFQ_FourViewController.h"
#include "points/JFQ_newViewController.h"

using namespace Qt::StringLiterals;

void registerPointsScenes()
{
    kit::Storyboard::registerScene<JFQ_FourViewController>(u"JFQ_FourViewController"_s);
    kit::Storyboard::registerScene<ChuKong_ViewController>(u"ChuKong_ViewController"_s);
    kit::Storyboard::registerScene<JFQ_newViewController>(u"JFQ_newViewController"_s);
    kit::Storyboard::registerScene<AppealViewController>(u"AppealViewController"_s);
    kit::Storyboard::registerScene<ConvertCoinViewController>(u"ConvertCoinViewController"_s);
}
