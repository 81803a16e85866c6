#pragma once
// How the tidy-up room's comb opens the hair salon without the room depending on the salon's
// class: the salon's creator sits behind one function-local pointer. Null until the salon is
// built into the game (the comb then logs one line and does nothing); tests stand a salon in
// by assigning it. Main thread only.

class ButtonMediator;

using SalonFactory = ButtonMediator* (*)();

// The salon's creator, or null.
SalonFactory& salonFactory();
