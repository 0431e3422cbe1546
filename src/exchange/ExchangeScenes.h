#pragma once

// Registers the exchange's pop-up scenes (the confirm dialog and the message pop-up) with the
// storyboards. Both screens that run an exchange, the mall screen and the offer-wall hub, register
// them with their own scenes.
void registerExchangeScenes();
