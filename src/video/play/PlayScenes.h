#pragma once

// Registers the scenes of the play screens with the storyboards. Called once at start-up, from the app.
void registerPlayScenes();
