// The toolkit's public header: programs and tests include this (it brings the run-time surface
// with it) and nothing deeper. Each subsystem declares its own routines, globals and records in
// the header beside its code.
#pragma once

#include "runtime.h"
#include "zcore.h"
#include "zdialogs.h"
#include "zfiles.h"
#include "zinput.h"
#include "zscroll.h"
#include "zsprites.h"
#include "zsvga.h"
#include "zanim.h"
#include "zrender3d.h"

#include "zserial.h"
