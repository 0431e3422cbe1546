#pragma once

// Registers the scenes of the live screen with the storyboards. Called once at start-up, from the app.
void registerLiveScenes();
