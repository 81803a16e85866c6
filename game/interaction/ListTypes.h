#pragma once
// Queued item-list changes: the category (a DropMediator::_curListType value) a room opens
// on its next frame.
#include <cstdint>

struct listType {
    int32_t type = 0;
};

struct vlistType {
    int32_t type = 0;
};
