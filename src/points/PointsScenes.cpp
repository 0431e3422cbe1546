#include "points/PointsScenes.h"

#include "kit/screens/Storyboard.h"
#include "points/ChuKong_ViewController.h"
#include "points/JFQ_FourViewController.h"

using namespace Qt::StringLiterals;

void registerPointsScenes()
{
    kit::Storyboard::registerScene<JFQ_FourViewController>(u"JFQ_FourViewController"_s);
    kit::Storyboard::registerScene<ChuKong_ViewController>(u"ChuKong_ViewController"_s);
}
