#pragma once
// Every action, for callers that use several families.
#include "engine/action/Action.h"
#include "engine/action/ActionComposite.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/action/CardinalSpline.h"
