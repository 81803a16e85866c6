/*
 * Points the shared salon creator at DressUpMediator2::createSalon on first use.
 */
#include "game/rooms/SalonHandOff.h"

#include "game/rooms/DressUpMediator2.h"

SalonFactory& salonFactory() {
    static SalonFactory factory = &DressUpMediator2::createSalon;
    return factory;
}
