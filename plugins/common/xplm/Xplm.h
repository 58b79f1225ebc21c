#pragma once
// Every declaration of the simulator's plug-in interface the kit uses.
#include "xplm/Camera.h"
#include "xplm/DataAccess.h"
#include "xplm/Defs.h"
#include "xplm/Display.h"
#include "xplm/Graphics.h"
#include "xplm/Instance.h"
#include "xplm/Planes.h"
#include "xplm/Processing.h"
#include "xplm/Scenery.h"
#include "xplm/Utilities.h"
