#pragma once

// Registers the scenes of the points mall with the storyboards. Called once at start-up, from the app.
void registerMallScenes();
