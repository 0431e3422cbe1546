#pragma once

// Registers the scenes of the offer-wall hub and the points pages with the storyboards. Called once at start-up, from the app.
void registerPointsScenes();
