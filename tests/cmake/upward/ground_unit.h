// Checked as if it stood in runtime/ground: only the first two includes are allowed.
#include <string>
#include "platform/machine.h"
#include "runtime/screen/window.h"
#include <runtime/interact/dialog.h>
#include "../interact/sayget.h"
#include "runtime/database/browse/browse.h"
