/*
 * Makes the live screen constructible from storyboards under its scene name.
 */
#include "video/live/LiveScenes.h"

#include "kit/screens/Storyboard.h"
#include "shell/Scenes.h"
#include "video/live/LiveVideoViewController.h"

void registerLiveScenes()
{
    kit::Storyboard::registerScene<LiveVideoViewController>(scenes::LiveVideoViewController);
}
