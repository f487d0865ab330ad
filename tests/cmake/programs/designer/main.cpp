#include "platform/console.h"
#include <platform/machine.h>
