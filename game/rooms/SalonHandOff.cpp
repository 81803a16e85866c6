#include "game/rooms/SalonHandOff.h"

SalonFactory& salonFactory() {
    static SalonFactory factory = nullptr;
    return factory;
}
